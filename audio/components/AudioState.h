// An animator state's sounds: events and switches on entering and leaving it, and the character's audio state.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "audio/engine/AudioReferences.h"
#include "platform/engine/Object.h"
#include "platform/engine/StateMachineBehaviour.h"

#include <vector>

namespace Tonalis::Components {

class AnimationSound;

// Entering: switches, then events, on the animator's object, then the AnimationSound (found or added)
// takes AnimationAudioState. Leaving: exit switches, exit events, and with ResetStateOnExit the state
// goes back to None.
class AudioState : public Engine::StateMachineBehaviour {
 public:
  std::vector<Configs::PostEventReference> EnterEvents;   // empty
  std::vector<Configs::PostEventReference> ExitEvents;    // empty
  std::vector<Configs::SetSwitchReference> EnterSwitches;  // empty
  std::vector<Configs::SetSwitchReference> ExitSwitches;   // empty
  bool ResetStateOnExit = true;                            // true
  Tonalis::AnimationAudioState AnimationAudioState = Tonalis::AnimationAudioState::None;  // None
  Engine::Handle<AnimationSound> _animationSound;          // none; found or added on entry

  bool IsValid() const;
  void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
  void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
};

}  // namespace Tonalis::Components
