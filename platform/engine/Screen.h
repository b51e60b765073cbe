// The device screen: size, safe area, orientation with its auto-rotation switches, and the sleep timeout.
#pragma once

namespace Engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

// A rectangle in pixels, from the bottom-left corner.
struct ScreenRect {
  float x = 0;       // left edge
  float y = 0;       // bottom edge
  float width = 0;   // extent to the right
  float height = 0;  // extent upwards
};

// Set by tests with the setters, or by programs from the device settings. Main thread.
class Screen {
 public:
  // Kinds of SleepTimeout beside a number of seconds.
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;

  // Pixels; 1280 x 720 by default.
  static int Width();
  static int Height();
  static void SetSize(int width, int height);
  // The part of the screen not covered by notches and rounded corners; the whole screen by default
  // (and after SetSize).
  static ScreenRect SafeArea();
  static void SetSafeArea(ScreenRect area);

  // The orientation the screen shows now; Portrait by default, as a phone starts.
  static ScreenOrientation Orientation();
  // The orientation the game asked for last (AutoRotation included); Portrait by default.
  static ScreenOrientation RequestedOrientation();
  // A fixed orientation turns the screen to it. AutoRotation keeps the current orientation when its
  // switch below allows it, else turns to the first allowed of landscape left, landscape right,
  // portrait, portrait upside down (none allowed: unchanged).
  static void SetOrientation(ScreenOrientation orientation);
  // Which orientations auto-rotation may turn to; all true by default.
  static bool AutorotateToPortrait();
  static bool AutorotateToPortraitUpsideDown();
  static bool AutorotateToLandscapeLeft();
  static bool AutorotateToLandscapeRight();
  static void SetAutorotateToPortrait(bool allowed);
  static void SetAutorotateToPortraitUpsideDown(bool allowed);
  static void SetAutorotateToLandscapeLeft(bool allowed);
  static void SetAutorotateToLandscapeRight(bool allowed);

  // Seconds of inactivity before the screen dims, or NeverSleep or SystemSetting (the default).
  static int SleepTimeout();
  static void SetSleepTimeout(int timeout);

  // Tests: back to the defaults.
  static void Reset();
};

}  // namespace Engine
