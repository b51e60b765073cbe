// The UI toolkit's tweens: made here, stepped once a frame by the stage with the frame's real time.
#pragma once

#include "platform/ui/GTweener.h"

#include <cstddef>

namespace UI {

// Main thread only. A returned tweener reference is valid until the tween has ended; keep
// weak_from_this() to hold on to it longer.
class GTween {
 public:
  // A tween from `start` to `end` over `duration` seconds (0 or less: it ends at its first step).
  static GTweener& To(float start, float end, float duration);
  // A tween that only waits `delay` seconds and then completes.
  static GTweener& DelayedCall(float delay);

  // The running tween of `target` driving `prop`, or null.
  static GTweener* GetTween(const GObject* target, TweenPropType prop);
  static bool IsTweening(const GObject* target);
  // Ends every tween of `target` (see GTweener::Kill).
  static void Kill(const GObject* target, bool complete = false);

  // Steps every running tween by `deltaTime` seconds, in order of creation. Tweens made during the
  // step start with the next one. A failing handler is reported on the engine's log console as an
  // exception; its tween still goes on.
  static void Update(float deltaTime);
  static std::size_t RunningCount();
  // Tests: drops every tween without calling it.
  static void Reset();
};

}  // namespace UI
