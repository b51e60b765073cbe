// The device screen's state.
#include "platform/engine/Screen.h"

#include <initializer_list>

namespace Engine {
namespace {

// Holds one process-wide screen state that the static Screen methods read and write directly. The
// orientation asked for and the one shown are kept apart, so a request for AutoRotation can stand
// while a concrete orientation is shown. SetOrientation is where the auto-rotation switches are
// consulted; changing a switch by itself does not turn the screen.
struct ScreenState {
  int width = 1280;                                             // pixels
  int height = 720;                                             // pixels
  ScreenRect safeArea{0, 0, 1280, 720};                         // uncovered part of the screen
  ScreenOrientation current = ScreenOrientation::Portrait;      // shown now
  ScreenOrientation requested = ScreenOrientation::Portrait;    // asked for last
  bool toPortrait = true;                                       // auto-rotation switches
  bool toPortraitUpsideDown = true;
  bool toLandscapeLeft = true;
  bool toLandscapeRight = true;
  int sleepTimeout = Screen::SystemSetting;                     // seconds, or a kind
};

// Built with its defaults on the first call; later calls return the same object.
ScreenState& State() {
  static ScreenState state;
  return state;
}

bool Allowed(const ScreenState& state, ScreenOrientation orientation) {
  switch (orientation) {
    case ScreenOrientation::Portrait: return state.toPortrait;
    case ScreenOrientation::PortraitUpsideDown: return state.toPortraitUpsideDown;
    case ScreenOrientation::LandscapeLeft: return state.toLandscapeLeft;
    case ScreenOrientation::LandscapeRight: return state.toLandscapeRight;
    // Not a direction the screen can show, so it has no switch of its own.
    case ScreenOrientation::AutoRotation: return false;
  }
  return false;
}

}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetSize(int width, int height) {
  ScreenState& state = State();
  // Sizes below 1 become 1, so width and height stay positive: SetSize(0, 600) stores 1 x 600.
  state.width = width > 0 ? width : 1;
  state.height = height > 0 ? height : 1;
  // Uses the corrected sizes and discards an earlier safe area, so a custom one must be set after
  // SetSize.
  state.safeArea = {0, 0, static_cast<float>(state.width), static_cast<float>(state.height)};
}

ScreenRect Screen::SafeArea() { return State().safeArea; }
void Screen::SetSafeArea(ScreenRect area) { State().safeArea = area; }
ScreenOrientation Screen::Orientation() { return State().current; }
ScreenOrientation Screen::RequestedOrientation() { return State().requested; }

void Screen::SetOrientation(ScreenOrientation orientation) {
  ScreenState& state = State();
  state.requested = orientation;
  if (orientation != ScreenOrientation::AutoRotation) {
    // A fixed request ignores the switches, which limit auto-rotation only.
    state.current = orientation;
    return;
  }
  // From here on the request is AutoRotation, and the current value is always one of the four
  // fixed orientations.
  if (Allowed(state, state.current)) return;
  // The list order is the priority. With upside down showing, and it and landscape left switched
  // off, landscape left fails and landscape right is chosen.
  for (auto candidate : {ScreenOrientation::LandscapeLeft, ScreenOrientation::LandscapeRight,
                         ScreenOrientation::Portrait, ScreenOrientation::PortraitUpsideDown})
    if (Allowed(state, candidate)) {
      state.current = candidate;
      return;
    }
}

bool Screen::AutorotateToPortrait() { return State().toPortrait; }
bool Screen::AutorotateToPortraitUpsideDown() { return State().toPortraitUpsideDown; }
bool Screen::AutorotateToLandscapeLeft() { return State().toLandscapeLeft; }
bool Screen::AutorotateToLandscapeRight() { return State().toLandscapeRight; }
void Screen::SetAutorotateToPortrait(bool allowed) { State().toPortrait = allowed; }
void Screen::SetAutorotateToPortraitUpsideDown(bool allowed) { State().toPortraitUpsideDown = allowed; }
void Screen::SetAutorotateToLandscapeLeft(bool allowed) { State().toLandscapeLeft = allowed; }
void Screen::SetAutorotateToLandscapeRight(bool allowed) { State().toLandscapeRight = allowed; }
int Screen::SleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int timeout) { State().sleepTimeout = timeout; }
// Assigns over the existing object, so sizes, switches, orientations and timeout all return to
// their defaults together.
void Screen::Reset() { State() = ScreenState{}; }

}  // namespace Engine
