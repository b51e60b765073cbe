// A UI progress bar: a value between a minimum and a maximum, set at once or tweened.
#pragma once

#include "platform/ui/GComponent.h"

namespace UI {

class GTweener;

// Main thread only.
class GProgressBar : public GComponent {
 public:
  float Min() const { return min_; }
  float Max() const { return max_; }
  void SetMin(float min) { min_ = min; }
  void SetMax(float max) { max_ = max; }
  float Value() const { return value_; }
  // Sets the value at once, ending a running value tween of the bar.
  void SetValue(float value);
  // Tweens the value to `value` over `duration` seconds, starting from where a running value tween of
  // the bar has got to (that tween is ended without completion) or from the current value.
  GTweener& TweenValue(float value, float duration);
  // The share of the bar filled, 0 to 1.
  float Fill() const;

 private:
  float min_ = 0;     // value of an empty bar
  float max_ = 100;   // value of a full bar
  float value_ = 50;  // current value
};

}  // namespace UI
