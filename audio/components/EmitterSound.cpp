// Ambient emitters: registration with the registry, the periodic routine, pausing while unseen.
#include "audio/components/EmitterSound.h"

#include "audio/engine/AudioManager.h"
#include "audio/engine/EmitterManager.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {

using Trigger = Tools::AudioTriggerSource;

// Plays ambient events in one of two ways, chosen by PlayMode. A periodic emitter posts from its
// own routine, guarded by _isPlaying; otherwise the emitter is entered in the registry under a key
// and posting is left to the registry. The enable handler starts either way and the disable
// handler ends it.
bool EmitterSound::IsValid() const { return AnyValid(Events); }

void EmitterSound::PlaySound() {
  if (!Triggered) PostEvents3D(Events, Trigger::EmitterSound);
}

void EmitterSound::StopSound() {
  if (!Triggered) return;
  for (const auto& event : Events) event.Cancel(Owner(), Trigger::EmitterSound);
}

void EmitterSound::PostEvents3D(Tools::AudioTriggerSource trigger) { PostEvents3D(Events, trigger); }

Engine::SceneObject* EmitterSound::SoundSourceObject() const {
  if (auto* chosen = _emitter.Get()) return chosen;
  return Owner();
}

void EmitterSound::HandleEnableEvent() {
  if (PlayMode == EventPlayMode::PeriodTrigger) {
    if (_isPlaying) return;  // one routine per component
    routine_ = StartRoutine(Periodic());
    return;
  }
  // Reset before registering, since PlaySound posts nothing while the flag is set.
  Triggered = false;
  if (Owner() != nullptr && !Events.empty())
    EmitterManager::AddEmitter(EmitterManager::EmitterKey(Events.front().Name, *Owner()), this);
}

void EmitterSound::HandleDisableEvent() {
  if (PlayMode == EventPlayMode::PeriodTrigger) {
    // Disabling ends the component's routines: the flag goes with it, so a later enable starts one again.
    StopRoutine(routine_);
    routine_ = 0;
    _isPlaying = false;
  } else if (Owner() != nullptr && !Events.empty()) {
    // The key is built anew from the first event's name and the owner, so it matches the
    // registered one only if that name has not changed since enabling.
    EmitterManager::RemoveEmitter(EmitterManager::EmitterKey(Events.front().Name, *Owner()));
  }
  if (StopOnDestroy)
    for (const auto& event : Events) event.Cancel(Owner(), Trigger::EmitterSound);
}

Engine::Routine EmitterSound::Periodic() {
  if (_isPlaying) co_return;
  _isPlaying = true;
  co_yield Engine::Wait::Seconds(InitialDelay);
  while (true) {
    // Checked again after each wait, so a component disabled meanwhile posts nothing more.
    // Clearing the flag lets a later enable start a new routine.
    if (!IsActiveAndEnabled()) {
      _isPlaying = false;
      co_return;
    }
    PostEvents3D(Events, Trigger::EmitterSound);
    // A new wait is drawn for each round: with the default limits, posts follow each other 5 to 10
    // seconds apart.
    co_yield Engine::Wait::Seconds(Engine::Random::Range(MinInterval, MaxInterval));
  }
}

void EmitterSound::OnBecameVisible() {
  if (!PauseIfInvisible) return;
  for (const auto& event : Events) AudioManager::ResumeEvent(event.Name, GetSoundSource(false), 0.1f, Trigger::EmitterSound);
}

void EmitterSound::OnBecameInvisible() {
  if (!PauseIfInvisible) return;
  for (const auto& event : Events) AudioManager::PauseEvent(event.Name, GetSoundSource(false), 0.1f, Trigger::EmitterSound);
}

}  // namespace Tonalis::Components
