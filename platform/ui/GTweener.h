// One running tween of a float from a start to an end value, stepped by frame time, with its callbacks.
#pragma once

#include <functional>
#include <memory>

namespace UI {

class GObject;

enum class EaseType { Linear, QuadOut };

// What a tween with a target drives; a new tween of the same target and property replaces nothing by
// itself, but the toolkit's own tweens kill the previous one first.
enum class TweenPropType { None, Alpha, Progress };

// Made by GTween and owned by it until the tween has completed or was killed. Main thread only.
class GTweener : public std::enable_shared_from_this<GTweener> {
 public:
  GTweener(float start, float end, float duration);

  // Seconds before the tween starts moving.
  GTweener& SetDelay(float seconds);
  // QuadOut by default.
  GTweener& SetEase(EaseType ease);
  // Ties the tween to an object: GTween::Kill(target) and the object's disposal end it. `target`
  // is only compared, never called.
  GTweener& SetTarget(const GObject* target, TweenPropType prop = TweenPropType::None);
  // Runs on every step with the new value, before the OnUpdate handler (the toolkit sets the driven
  // property through it).
  GTweener& SetApply(std::function<void(float value)> apply);
  GTweener& OnUpdate(std::function<void(GTweener& tweener)> handler);
  GTweener& OnComplete(std::function<void()> handler);

  float StartValue() const { return start_; }
  float EndValue() const { return end_; }
  float Duration() const { return duration_; }
  float Delay() const { return delay_; }
  // The value reached at the last step (the start value before the first).
  float Value() const { return value_; }
  const GObject* Target() const { return target_; }
  TweenPropType PropType() const { return prop_; }
  bool Completed() const { return completed_; }
  bool Killed() const { return killed_; }

  // Ends the tween; with `complete` it first jumps to the end value and runs its update and completion
  // handlers.
  void Kill(bool complete = false);

 private:
  friend class GTween;
  // Advances by `deltaTime` seconds; true when the tween has ended.
  bool Step(float deltaTime);
  void Apply(float value);
  void Finish();

  float start_, end_, duration_;                   // the value's course and its seconds
  float delay_ = 0;                                // seconds before moving
  float elapsed_ = 0;                              // seconds stepped, delay included
  float value_;                                    // value of the last step
  EaseType ease_ = EaseType::QuadOut;              // curve of the course
  const GObject* target_ = nullptr;                // compared only
  TweenPropType prop_ = TweenPropType::None;       // property of the target it drives
  std::function<void(float)> apply_;               // sets the driven property
  std::function<void(GTweener&)> onUpdate_;        // after every step
  std::function<void()> onComplete_;               // once, at the end
  bool completed_ = false;                         // ran to its end
  bool killed_ = false;                            // ended; dropped by the next update
};

}  // namespace UI
