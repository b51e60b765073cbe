// The legacy animation component: named animation states, each with the length of its clip.
#pragma once

#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace Engine {

// One state of an Animation: a clip under a name.
struct AnimationState {
  std::string name;  // the state's name
  float length = 0;  // seconds the clip lasts
};

// The headless engine samples nothing: the component records its states so that the game can read
// their lengths. Templates and scenes add it as the type "Animation" with the field "clips", an array
// of {"name", "length"} (registered while the program links this type). Main thread.
class Animation : public Component {
 public:
  ~Animation() override;

  // Adds a state, or replaces the length of the state of that name. A negative length counts as 0.
  void AddClip(const std::string& name, float length);
  // The state of that name, or null. Valid until the state list changes.
  const AnimationState* GetState(const std::string& name) const;
  const std::vector<AnimationState>& States() const { return states_; }

 private:
  std::vector<AnimationState> states_;  // in order of adding
};

}  // namespace Engine
