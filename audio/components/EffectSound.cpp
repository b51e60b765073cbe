// Wake, enable and disable events of an effect, the delayed enable events as a routine.
#include "audio/components/EffectSound.h"

#include "audio/engine/AudioManager.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

using Trigger = Tools::AudioTriggerSource;

// Posts one event list when the component wakes, one when it is enabled and one when it is
// disabled; the enable list can be held back by a routine that waits DelayTime.
bool EffectSound::IsValid() const { return AnyValid(EnableEvents); }

void EffectSound::HandleWakeEvent() {
  // With audio disabled the component removes itself, and its awake events are not posted.
  if (AudioManager::DisableAudio) {
    Engine::SceneObject::Destroy(this);
    return;
  }
  PostEvents3D(AwakeEvents, Trigger::EffectSound);
}

void EffectSound::HandleEnableEvent() {
  TnTriggerHandler::HandleEnableEvent();
  if (!AutoEnable) return;
  // A zero or negative delay posts within this call, without starting a routine.
  if (DelayTime > 0)
    StartRoutine(PostAfterDelay());
  else
    PostEvents3D(EnableEvents, Trigger::EffectSound);
}

void EffectSound::HandleDisableEvent() { PostEvents3D(DisableEvents, Trigger::EffectSound); }

Engine::Routine EffectSound::PostAfterDelay() {
  co_yield Engine::Wait::Seconds(DelayTime);
  PostEvents3D(EnableEvents, Trigger::EffectSound);
}

}  // namespace Tonalis::Components
