// The UI root: the top component, sized to the design resolution the screen is scaled to, with the safe area.
#pragma once

#include "platform/ui/GComponent.h"

namespace UI {

enum class ScreenMatchMode {
  MatchWidthOrHeight,  // the whole design fits: scale by the smaller of the width and height ratios
  MatchWidth,          // scale by the width ratio
  MatchHeight,         // scale by the height ratio
};

// A rectangle in the root's units, from its top-left corner.
struct UIRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// One root for the process, made on first use together with the stage that steps the tweens (Stage.h).
// Until SetContentScaleFactor is called the scale is 1 and the root has the screen's size. Main thread.
class GRoot : public GComponent {
 public:
  static GRoot& inst();

  // Scales the content so that a `designWidth` x `designHeight` layout fits the screen (Engine::Screen)
  // by `mode`; the root's size becomes the screen's size in design units.
  void SetContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode);
  // Screen pixels per design unit.
  float ContentScaleFactor() const { return scale_; }
  // Re-reads the screen's size (after it changed).
  void ApplyContentScale();
  // The screen's safe area in the root's units.
  UIRect SafeArea() const;

  // Whether the content is drawn in batches; recorded only (the headless toolkit draws nothing).
  bool Batching() const { return batching_; }
  void SetBatching(bool batching) { batching_ = batching; }

  // Tests: disposes every child and makes a fresh root with scale 1.
  static void ResetForTests();

 private:
  int designWidth_ = 0;    // 0: no design size set
  int designHeight_ = 0;   // 0: no design size set
  ScreenMatchMode mode_ = ScreenMatchMode::MatchWidthOrHeight;
  float scale_ = 1;        // screen pixels per design unit
  bool batching_ = false;  // batched drawing
};

}  // namespace UI
