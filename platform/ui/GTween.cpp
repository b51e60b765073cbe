// The list of running tweens and their stepping.
#include "platform/ui/GTween.h"

#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/ui/Stage.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace UI {
namespace {

// Owns the running tweens in one shared list, which Update steps once per call. A tween waits out
// its delay, applies eased values and finishes by running its completion handler. Killing only
// marks a tween; Update removes the marked ones afterwards, so lookups skip them until then.
// Handlers may make or kill tweens, so stepping and killing by target walk copies of the list.
std::vector<std::shared_ptr<GTweener>>& Tweens() {
  static std::vector<std::shared_ptr<GTweener>> tweens;
  return tweens;
}

float Ease(EaseType ease, float t) {
  switch (ease) {
    case EaseType::Linear: return t;
    // Starts fast and slows down: t 0.5 gives 0.75, and 0 and 1 map to themselves.
    case EaseType::QuadOut: return -t * (t - 2);
  }
  return t;
}

template <class F>
void Guarded(F&& call) {
  try {
    call();
  } catch (...) {
    Engine::LogConsole::LogException(Runtime::CurrentExceptionText());
  }
}

GTweener& Add(std::shared_ptr<GTweener> tweener) {
  Stage::Ensure();
  Tweens().push_back(tweener);
  return *tweener;
}

}  // namespace

GTweener::GTweener(float start, float end, float duration)
    : start_(start), end_(end), duration_(duration > 0 ? duration : 0), value_(start) {}

GTweener& GTweener::SetDelay(float seconds) {
  delay_ = seconds > 0 ? seconds : 0;
  return *this;
}

GTweener& GTweener::SetEase(EaseType ease) {
  ease_ = ease;
  return *this;
}

GTweener& GTweener::SetTarget(const GObject* target, TweenPropType prop) {
  target_ = target;
  prop_ = prop;
  return *this;
}

GTweener& GTweener::SetApply(std::function<void(float)> apply) {
  apply_ = std::move(apply);
  return *this;
}

GTweener& GTweener::OnUpdate(std::function<void(GTweener&)> handler) {
  onUpdate_ = std::move(handler);
  return *this;
}

GTweener& GTweener::OnComplete(std::function<void()> handler) {
  onComplete_ = std::move(handler);
  return *this;
}

void GTweener::Apply(float value) {
  value_ = value;
  // Guarded separately, so a failing apply function is logged and the update handler still runs.
  if (apply_) Guarded([&] { apply_(value); });
  if (onUpdate_) Guarded([&] { onUpdate_(*this); });
}

void GTweener::Finish() {
  completed_ = true;
  // Marked before the handler runs, so a Kill from inside it returns at once.
  killed_ = true;
  // Moved out of the tween, so the handler runs once and what it captured is released afterwards.
  auto handler = std::move(onComplete_);
  onComplete_ = nullptr;
  if (handler) Guarded(handler);
}

bool GTweener::Step(float deltaTime) {
  if (killed_) return true;
  auto keep = shared_from_this();  // a handler may drop every tween
  elapsed_ += deltaTime > 0 ? deltaTime : 0;
  if (elapsed_ < delay_) return false;
  // With delay 1, duration 2 and 2 seconds elapsed, 1 second counts as moved and t is 0.5; a
  // linear tween from 0 to 10 then applies 5.
  const float moved = elapsed_ - delay_;
  const float t = duration_ > 0 ? std::min(moved / duration_, 1.0f) : 1.0f;
  // The last step applies the end value itself, free of rounding from the interpolation.
  Apply(t >= 1 ? end_ : start_ + (end_ - start_) * Ease(ease_, t));
  // Leaves before Finish, so a tween killed by its own handler does not also run its completion
  // handler.
  if (killed_) return true;  // a handler killed it
  if (t >= 1) Finish();
  return killed_;
}

void GTweener::Kill(bool complete) {
  if (killed_) return;
  if (complete) {
    auto keep = shared_from_this();
    Apply(end_);
    Finish();
    return;
  }
  killed_ = true;
}

GTweener& GTween::To(float start, float end, float duration) {
  return Add(std::make_shared<GTweener>(start, end, duration));
}

GTweener& GTween::DelayedCall(float delay) {
  // With duration 0, the first step that reaches the delay goes straight to t 1 and runs the
  // completion handler the caller attached.
  GTweener& tweener = Add(std::make_shared<GTweener>(0.0f, 0.0f, 0.0f));
  tweener.SetDelay(delay);
  return tweener;
}

GTweener* GTween::GetTween(const GObject* target, TweenPropType prop) {
  for (auto& tweener : Tweens())
    if (!tweener->killed_ && tweener->target_ == target && tweener->prop_ == prop) return tweener.get();
  return nullptr;
}

bool GTween::IsTweening(const GObject* target) {
  return std::any_of(Tweens().begin(), Tweens().end(),
                     [target](const auto& tweener) { return !tweener->killed_ && tweener->target_ == target; });
}

void GTween::Kill(const GObject* target, bool complete) {
  // Tweens without a target, such as delayed calls, hold null here and must not be killed as a
  // group.
  if (target == nullptr) return;
  auto copy = Tweens();
  for (auto& tweener : copy)
    if (tweener->target_ == target) tweener->Kill(complete);
}

void GTween::Update(float deltaTime) {
  auto batch = Tweens();  // tweens made during the step wait for the next one
  for (auto& tweener : batch) tweener->Step(deltaTime);
  // The live list is cleaned, not the batch, so tweens added during the step are kept.
  auto& tweens = Tweens();
  tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& tweener) { return tweener->killed_; }),
               tweens.end());
}

std::size_t GTween::RunningCount() {
  return static_cast<std::size_t>(std::count_if(Tweens().begin(), Tweens().end(),
                                                [](const auto& tweener) { return !tweener->killed_; }));
}

// Drops the tweens without applying end values or running completion handlers.
void GTween::Reset() { Tweens().clear(); }

}  // namespace UI
