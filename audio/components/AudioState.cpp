// Entry and exit actions of an animator state.
#include "audio/components/AudioState.h"

#include "audio/components/AnimationSound.h"
#include "audio/components/TnComponent.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/Animator.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

using Trigger = Tools::AudioTriggerSource;

// One valid entry in any list is enough, and so is an audio state other than None on its own.
// ResetStateOnExit does not count.
bool AudioState::IsValid() const {
  using Tonalis::Components::TnComponent;
  return TnComponent::AnyValid(EnterEvents) || TnComponent::AnyValid(ExitEvents) || TnComponent::AnyValid(EnterSwitches) ||
         TnComponent::AnyValid(ExitSwitches) || AnimationAudioState != Tonalis::AnimationAudioState::None;
}

void AudioState::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) {
  (void)state;
  Engine::SceneObject* object = animator.Owner();
  // The component is looked up or added only while the handle is empty, which is also the case
  // after the component was destroyed.
  if (_animationSound.Get() == nullptr)
    _animationSound = Engine::Handle<AnimationSound>(Tools::TnEngineHelper::GetOrAddComponent<AnimationSound>(object));
  // Switches go first so that the events posted next can already depend on the new values.
  for (const auto& reference : EnterSwitches) reference.SetValue(object, Trigger::AudioState);
  for (const auto& reference : EnterEvents) reference.Post(object, Trigger::AudioState);
  // From here on, conditions such as "Step.Run" in the object's animation events are compared with
  // this state.
  if (auto* sound = _animationSound.Get()) sound->SetAnimationState(AnimationAudioState);
}

void AudioState::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) {
  (void)state;
  Engine::SceneObject* object = animator.Owner();
  for (const auto& reference : ExitSwitches) reference.SetValue(object, Trigger::AudioState);
  for (const auto& reference : ExitEvents) reference.Post(object, Trigger::AudioState);
  // Leaving never adds an AnimationSound; without a live one the reset is skipped. With
  // ResetStateOnExit off, the audio state stays until something else sets it, such as the next
  // state's entry.
  if (auto* sound = _animationSound.Get(); sound != nullptr && ResetStateOnExit)
    sound->SetAnimationState(Tonalis::AnimationAudioState::None);
}

}  // namespace Tonalis::Components
