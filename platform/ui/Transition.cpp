// Timing of a UI transition through a delayed tween call.
#include "platform/ui/Transition.h"

#include "platform/ui/GTween.h"

namespace UI {

// Times a transition with a GTween delay: Play starts the timer and keeps a weak reference to it,
// through which Stop can kill it without completion.
Transition::Transition(std::string name, float duration) : name_(std::move(name)), duration_(duration) {}

// The timer's handler captures this, so it must not outlive the object.
Transition::~Transition() { Stop(); }

void Transition::Play(std::function<void()> onComplete) {
  Stop();
  playing_ = true;
  ++playCount_;
  GTweener& timer = GTween::DelayedCall(duration_).OnComplete([this, onComplete = std::move(onComplete)] {
    // Cleared before the callback runs, so that the callback may call Play again without its new
    // state being overwritten.
    playing_ = false;
    timer_.reset();
    if (onComplete) onComplete();
  });
  timer_ = timer.weak_from_this();
}

void Transition::Stop() {
  if (auto timer = timer_.lock()) timer->Kill(false);
  timer_.reset();
  playing_ = false;
}

}  // namespace UI
