// Sounds of an animated object: the operations animation events call by name, with conditions on the character's audio state.
#pragma once

#include "audio/components/AudioEmitter3D.h"
#include "audio/engine/AudioEnums.h"

#include <string>

namespace Engine {
struct AnimationEvent;
}

namespace Tonalis::Components {

// Answers the animation event functions "PlaySound", "PlayVoice", "PlayMusic", "StopSound", "StopVoice"
// and "StopMusic" (the argument is the AnimationEvent; a plain text works for the name-only ones).
// An event text is "<event>[.<condition>...]": with conditions, each one equal to the audio state's
// name or to the animator state the event fired in plays the event once; without, the event's integer
// decides (0 always; for sounds also the audio state's value + 1).
class AnimationSound : public AudioEmitter3D {
 public:
  bool disablesound = false;                                       // false; the play operations do nothing
  AnimationAudioState _animationAudioState = AnimationAudioState::None;  // None; the character's audio state

  AnimationSound();
  // The object has an animator or a legacy animation component.
  bool IsValid() const override;

  void PlaySound(const Engine::AnimationEvent& event);
  void PlayVoice(const Engine::AnimationEvent& event);
  void PlayMusic(const std::string& eventName);
  // The stops ignore disablesound.
  void StopSound(const std::string& eventName);
  void StopVoice(const std::string& eventName);
  void StopMusic(const std::string& eventName);
  // Stores a new state and logs the change; the present state again does nothing.
  void SetAnimationState(AnimationAudioState newState);

 private:
  // How many times the event text's first part (into `name`) plays: by its conditions, else by the integer.
  int Plays(const Engine::AnimationEvent& event, bool soundRule, std::string& name) const;
};

}  // namespace Tonalis::Components
