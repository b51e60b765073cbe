// Animator states: entry and exit behaviours, clip events fired in the current state.
#include "platform/engine/Animator.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <utility>

namespace Engine {

// Keeps states with unique names and plays the clip of one of them. The current state is
// remembered by name and looked up on each use, so replacing or adding states leaves no stale
// pointer. Play exits the old state, restarts the clock and enters the new one; OnUpdate then
// advances the clock and passes the elapsed span to AnimationEvent::Fire.
void Animator::AddState(State state) {
  for (auto& existing : states_)
    if (existing.name == state.name) {
      existing = std::move(state);
      return;
    }
  states_.push_back(std::move(state));
}

const Animator::State* Animator::GetState(const std::string& name) const {
  for (const auto& state : states_)
    if (state.name == name) return &state;
  return nullptr;
}

void Animator::Exit() {
  if (current_.empty()) return;
  const State* state = GetState(current_);
  const AnimatorStateInfo info{current_};
  // Cleared before the behaviours run, so a Stop or Play made from OnStateExit finds no current
  // state and does not exit this one twice.
  current_.clear();
  if (state == nullptr) return;
  // A copy: a behaviour may change the state list.
  const auto behaviours = state->behaviours;
  for (const auto& behaviour : behaviours) behaviour->OnStateExit(*this, info);
}

bool Animator::Play(const std::string& name) {
  if (GetState(name) == nullptr) return false;
  Exit();
  // Looked up again because exit behaviours may have added states, which can move the vector's
  // elements.
  const State* state = GetState(name);
  if (state == nullptr) return false;
  current_ = name;
  time_ = 0;
  fresh_ = true;
  const auto behaviours = state->behaviours;
  for (const auto& behaviour : behaviours) behaviour->OnStateEnter(*this, {name});
  return true;
}

void Animator::Stop() { Exit(); }

void Animator::OnUpdate() {
  const State* state = GetState(current_);
  if (state == nullptr || Owner() == nullptr) return;
  const float from = time_;
  time_ += Time::DeltaTime();
  const std::shared_ptr<AnimationClip> clip = state->clip;
  if (clip == nullptr) return;
  const float length = clip->Length();
  const WrapMode mode = clip->GetWrapMode();
  const bool loops = mode == WrapMode::Loop || mode == WrapMode::PingPong;
  // Without looping, the span ends at the clip's length: for length 2, a step from 1.9 to 2.1
  // fires an event at 2, and the next step has `from` 2.1 above `to` 2, so Fire returns at once.
  // The exchange lets just the first step include an event at time 0.
  AnimationEvent::Fire(*Owner(), clip->Events(), from, loops ? time_ : std::min(time_, length),
                       std::exchange(fresh_, false), length, loops, current_);
}

void Animator::OnDestroy() { current_.clear(); }

}  // namespace Engine
