// The animator: named states, each with a clip and behaviours, one current state; the clip's events fire in it.
#pragma once

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/StateMachineBehaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

// No blending and no transitions: Play switches state at once. Leaving a state tells its behaviours
// first (OnStateExit), then the new state's behaviours are told (OnStateEnter). While enabled and
// active the current state's clip time advances each frame and its animation events are sent to the
// object with the state's name. Main thread only.
class Animator : public Component {
 public:
  struct State {
    std::string name;                                             // the state's name
    std::shared_ptr<AnimationClip> clip;                          // null; the motion, with its events
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;  // empty; told on entry and exit
  };

  // Adds a state, or replaces the one of that name.
  void AddState(State state);
  const State* GetState(const std::string& name) const;
  // Leaves the current state and enters `name` from its start; false (nothing changes) when unknown.
  bool Play(const std::string& name);
  // Leaves the current state; no state afterwards.
  void Stop();
  // The current state's info; an empty name when there is none.
  AnimatorStateInfo CurrentState() const { return {current_}; }
  float StateTime() const { return time_; }

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Exit();

  std::vector<State> states_;  // empty; in order of adding
  std::string current_;        // empty; the current state's name
  float time_ = 0;             // 0; seconds into the current state
  bool fresh_ = false;         // false; no step since the state was entered
};

}  // namespace Engine
