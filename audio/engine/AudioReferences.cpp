// By-name reference records: what each does through the facade.
#include "audio/engine/AudioReferences.h"

#include "audio/engine/AudioEvent.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/ConfigFields.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Configs {

// Turns stored names into calls on the AudioManager facade, so that records can name events,
// banks, switches and parameters without holding the configuration objects. Event records choose
// the facade operation from Type, and PostEventReference adds an Action with a fade time and an
// opposite for undoing it. Most operations do nothing when Name is empty, but
// AudioEventReference::Play passes its name on untested. The records keep no playback state, so
// each call depends only on its fields and arguments.
AudioEventReference::AudioEventReference(const std::string& name) {
  Name = name;
  // The prefix test is case-sensitive and looks at the start of the name only: "Music_Battle"
  // becomes Music and "Vo_Intro" becomes Voice, while "music_battle" or "Battle_Music_" falls
  // through to SFX.
  Type = name.starts_with("Music_") ? AudioEventType::Music
         : name.starts_with("Vo_")  ? AudioEventType::Voice
                                    : AudioEventType::SFX;
}

AudioEventReference::AudioEventReference(const AudioEvent& event) {
  Name = event.Name();
  Type = event.GetEventType();
}

// Starts the event with a fade time of 0. Callers that may hold an empty record must test IsValid
// themselves, since the name goes to the facade as it is.
void AudioEventReference::Play(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  switch (Type) {
    case AudioEventType::SFX: AudioManager::PlaySound(Name, sceneObject, 0, nullptr, trigger); return;
    case AudioEventType::Music: AudioManager::PlayMusic(Name, 0, sceneObject, trigger); return;
    case AudioEventType::Voice: AudioManager::PlayVoice(Name, sceneObject, 0, nullptr, trigger); return;
  }
}

AudioEventReference AudioEventReference::FromJson(const nlohmann::json& object) {
  AudioEventReference reference;
  reference.Name = detail::TextAt(object, "Name");
  // The default-constructed Type (SFX) serves as the fallback value handed to the reader.
  reference.Type = detail::EnumAt(object, "Type", reference.Type);
  return reference;
}

PostEventReference PostEventReference::FromJson(const nlohmann::json& object) {
  PostEventReference reference;
  // Assigns just the base part of the record, so Name and Type are read by the same code as a
  // plain event reference, while Action and FadeTime keep their defaults until the next two lines
  // read them.
  static_cast<AudioEventReference&>(reference) = AudioEventReference::FromJson(object);
  reference.Action = detail::EnumAt(object, "Action", reference.Action);
  reference.FadeTime = detail::FloatAt(object, "FadeTime", reference.FadeTime);
  return reference;
}

// Differs from the inherited Play in passing FadeTime instead of 0. Mind the argument order:
// PlayMusic takes the fade before the object, the other two take it after.
void PostEventReference::PlayByType(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  switch (Type) {
    case AudioEventType::SFX: AudioManager::PlaySound(Name, sceneObject, FadeTime, nullptr, trigger); return;
    case AudioEventType::Music: AudioManager::PlayMusic(Name, FadeTime, sceneObject, trigger); return;
    case AudioEventType::Voice: AudioManager::PlayVoice(Name, sceneObject, FadeTime, nullptr, trigger); return;
  }
}

void PostEventReference::StopByType(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  switch (Type) {
    case AudioEventType::SFX: AudioManager::StopSound(Name, sceneObject, FadeTime, trigger); return;
    // StopMusic takes no event name, so Name plays no part in a music stop; for sounds and voices
    // it selects what is stopped.
    case AudioEventType::Music: AudioManager::StopMusic(FadeTime, sceneObject, trigger); return;
    case AudioEventType::Voice: AudioManager::StopVoice(Name, sceneObject, FadeTime, trigger); return;
  }
}

void PostEventReference::Post(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  if (!IsValid()) return;
  switch (Action) {
    case AudioEventAction::Play: PlayByType(sceneObject, trigger); return;
    // Stop is issued twice, first for the given object and then with a null object. Cancel of a
    // Play, by contrast, issues a single stop for the given object.
    case AudioEventAction::Stop:
      StopByType(sceneObject, trigger);
      StopByType(nullptr, trigger);
      return;
    case AudioEventAction::Mute: AudioManager::MuteEvent(Name, sceneObject, FadeTime, trigger); return;
    case AudioEventAction::Unmute: AudioManager::UnMuteEvent(Name, sceneObject, FadeTime, trigger); return;
    case AudioEventAction::Pause: AudioManager::PauseEvent(Name, sceneObject, FadeTime, trigger); return;
    case AudioEventAction::Resume: AudioManager::ResumeEvent(Name, sceneObject, FadeTime, trigger); return;
    // SetParameters has no operation here, so posting or cancelling it has no effect.
    case AudioEventAction::SetParameters: return;
  }
}

// Maps each action to its counterpart: Play with Stop, Mute with Unmute, Pause with Resume. The
// same FadeTime is used in both directions, so an event posted with a fade of 2 is also cancelled
// with a fade of 2.
void PostEventReference::Cancel(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  if (!IsValid()) return;
  switch (Action) {
    case AudioEventAction::Play: StopByType(sceneObject, trigger); return;
    case AudioEventAction::Stop: PlayByType(sceneObject, trigger); return;
    case AudioEventAction::Mute: AudioManager::UnMuteEvent(Name, sceneObject, FadeTime, trigger); return;
    case AudioEventAction::Unmute: AudioManager::MuteEvent(Name, sceneObject, FadeTime, trigger); return;
    case AudioEventAction::Pause: AudioManager::ResumeEvent(Name, sceneObject, FadeTime, trigger); return;
    case AudioEventAction::Resume: AudioManager::PauseEvent(Name, sceneObject, FadeTime, trigger); return;
    case AudioEventAction::SetParameters: return;
  }
}

void SoundBankReference::Load(Core::CallBack0 completion, Engine::SceneObject* sceneObject,
                              Tools::AudioTriggerSource trigger) const {
  // The completion is handed over only for a valid record; with an empty Name it is dropped
  // without being called.
  if (IsValid()) AudioManager::LoadBank(Name, std::move(completion), sceneObject, trigger);
}

void SoundBankReference::Unload(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  if (IsValid()) AudioManager::UnloadBank(Name, sceneObject, trigger);
}

SoundBankReference SoundBankReference::FromJson(const nlohmann::json& object) {
  SoundBankReference reference;
  reference.Name = detail::TextAt(object, "Name");
  return reference;
}

void LoadBankReference::Load(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  if (!IsValid()) return;
  // The load may finish after this call has returned, so the object is held through a handle
  // instead of a raw pointer. If it has been destroyed by then, Get gives null and the events are
  // played with no object.
  Engine::Handle<Engine::SceneObject> object(sceneObject);
  // The lambda copies LoadFinishEvents and does not capture this, so the record may be changed or
  // destroyed while the bank is loading.
  AudioManager::LoadBank(Name, Core::CallBack0([events = LoadFinishEvents, object, trigger] {
                           for (const auto& event : events) event.Play(object.Get(), trigger);
                         }),
                         sceneObject, trigger);
}

void AudioSwitchReference::SetValue(const std::string& switchName, Engine::SceneObject* sceneObject) const {
  if (IsValid()) AudioManager::SetSwitch(Name, switchName, sceneObject, Tools::AudioTriggerSource::Code);
}

void AudioSwitchReference::SetValueGlobal(const std::string& switchName) const {
  if (IsValid()) AudioManager::SetSwitchGlobal(Name, switchName, Tools::AudioTriggerSource::Code);
}

std::string AudioSwitchReference::GetValue(Engine::SceneObject* sceneObject) const {
  if (!IsValid()) return {};
  // A missing value becomes empty text, the same result as for an invalid record, so callers
  // cannot tell the two apart.
  return AudioManager::GetSwitch(Name, sceneObject, Tools::AudioTriggerSource::Code).value_or(std::string());
}

// Hides the inherited SetValue that takes a switch name: through this type the switch comes from
// Selection, and the trigger is the caller's instead of a fixed Code.
void SetSwitchReference::SetValue(Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  if (IsValid()) AudioManager::SetSwitch(Name, Selection, sceneObject, trigger);
}

void SetSwitchReference::SetValueGlobal(Tools::AudioTriggerSource trigger) const {
  if (IsValid()) AudioManager::SetSwitchGlobal(Name, Selection, trigger);
}

void AudioParameterReference::SetValue(float value, Engine::SceneObject* sceneObject, Tools::AudioTriggerSource trigger) const {
  if (IsValid()) AudioManager::SetParameterValue(Name, value, sceneObject, trigger);
}

void AudioParameterReference::SetValueGlobal(float value) const {
  if (IsValid()) AudioManager::SetParameterValueGlobal(Name, value, Tools::AudioTriggerSource::Code);
}

float AudioParameterReference::GetValue(Engine::SceneObject* sceneObject) const {
  return IsValid() ? AudioManager::GetParameterValue(Name, sceneObject) : 0.0f;
}

// Passes a null object to the per-object operation instead of calling SetParameterValueGlobal.
// GetValue below reads with the same null object, so the two address the same target.
void SetAudioParameterReference::SetValue(Tools::AudioTriggerSource trigger) const {
  if (IsValid()) AudioManager::SetParameterValue(Name, Value, nullptr, trigger);
}

float SetAudioParameterReference::GetValue() const { return IsValid() ? AudioManager::GetParameterValue(Name, nullptr) : 0.0f; }

}  // namespace Tonalis::Configs
