// Value and value tween of a UI progress bar.
#include "platform/ui/GProgressBar.h"

#include "platform/ui/GTween.h"

#include <algorithm>

namespace UI {

// Keeps at most one value tween in charge of the bar: both setters end the running one first,
// since it would otherwise overwrite the new value on its next step.
void GProgressBar::SetValue(float value) {
  if (GTweener* running = GTween::GetTween(this, TweenPropType::Progress)) running->Kill(false);
  value_ = value;
}

GTweener& GProgressBar::TweenValue(float value, float duration) {
  float from = value_;
  if (GTweener* running = GTween::GetTween(this, TweenPropType::Progress)) {
    // A tween from 0 to 100 that has reached 40 hands over 40, so the bar does not jump.
    from = running->Value();
    running->Kill(false);
  }
  std::weak_ptr<GObject> self = weak_from_this();
  return GTween::To(from, value, duration)
      .SetTarget(this, TweenPropType::Progress)
      .SetApply([self](float current) {
        if (auto bar = self.lock()) static_cast<GProgressBar*>(bar.get())->value_ = current;
      });
}

float GProgressBar::Fill() const {
  // An empty or reversed range gives 0 and avoids a division by zero.
  if (!(max_ > min_)) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

}  // namespace UI
