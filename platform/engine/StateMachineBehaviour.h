// Behaviours attached to an animator state: told when the animator enters and leaves that state.
#pragma once

#include <string>

namespace Engine {

class Animator;

// The state a behaviour is told about.
struct AnimatorStateInfo {
  std::string name;  // the state's name

  bool IsName(const std::string& stateName) const { return name == stateName; }
};

// Shared by the states that list it (an asset, not a component); the animator keeps it alive while
// the state is registered. Main thread only.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state) { (void)animator, (void)state; }
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state) { (void)animator, (void)state; }
};

}  // namespace Engine
