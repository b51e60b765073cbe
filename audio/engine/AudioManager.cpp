// The facade's event, switch, parameter, bank and instrument operations.
#include "audio/engine/AudioManager.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/AudioParameter.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/BankManager.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicTransport.h"
#include "audio/engine/SoundContainer.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceEvent.h"
#include "core/TextFormat.h"
#include "platform/engine/SceneObject.h"

#include <vector>

namespace Tonalis {
namespace {

using Tools::AudioAction;
using Tools::AudioObjectType;
using Tools::Severity;
using Trigger = Tools::AudioTriggerSource;

// Turns requests made by name into calls on loaded configs. The asset loader finds the event,
// switch or parameter, the emitter rule picks the object, and the config does the work, except
// that music and stingers go to the music transport. A play request whose event isn't loaded is
// noted with the loader and answers an empty string. The names of the current voice, the current
// music and the last music are shared state: they serve calls that give no name, so the order in
// which they change matters.
void Line(Severity severity, AudioObjectType type, AudioAction action, Trigger trigger, const std::string& name,
          const Engine::SceneObject* sceneObject, const std::string& message = {}) {
  Tools::TnEngineHelper::DebugToProfiler(severity, type, action, trigger, name, sceneObject, message);
}

// There is no default case, so a compiler that checks enum switches can point out a kind added
// later. The return after the switch covers a value outside the listed ones.
AudioObjectType TypeOf(const Configs::AudioEvent& event) {
  switch (event.GetEventType()) {
    case Configs::AudioEventType::SFX: return AudioObjectType::SFX;
    case Configs::AudioEventType::Music: return AudioObjectType::Music;
    case Configs::AudioEventType::Voice: return AudioObjectType::Voice;
  }
  return AudioObjectType::SFX;
}

// Null both when nothing is loaded under the name and when the event is of another kind, because
// the cast then fails. Callers can't tell the two apart: PlaySound with the name of a music event
// takes its loading path.
template <class T>
std::shared_ptr<T> EventAs(const std::string& name) {
  return std::dynamic_pointer_cast<T>(TnAssetLoader::GetAudioEvent(name));
}

// A trigger that isn't listed here counts as non-UI, and its sounds stay on the object passed in.
bool IsUiTrigger(Trigger trigger) {
  switch (trigger) {
    case Trigger::InspectorAudition:
    case Trigger::ButtonSound:
    case Trigger::DropdownSound:
    case Trigger::EventSound:
    case Trigger::MenuSound:
    case Trigger::ScrollSound:
    case Trigger::SliderSound:
    case Trigger::ToggleSound: return true;
    default: return false;
  }
}

// Every live per-play component on `object` and its active descendants, depth first.
void CollectPlays(Engine::SceneObject& object, std::vector<Engine::Handle<AudioEventInstance>>& found) {
  // Handles are kept instead of bare pointers so that the caller can ask again, just before use,
  // whether a play still exists.
  for (auto* play : object.GetComponents<AudioEventInstance>()) found.emplace_back(play);
  // An inactive child ends the descent on its branch, and nothing active is lost, since whatever
  // lies below it is inactive in the hierarchy too. The starting object isn't tested here; StopAll
  // does that before the call.
  for (auto* child : object.Children())
    if (child != nullptr && !child->IsDestroyed() && child->ActiveInHierarchy()) CollectPlays(*child, found);
}

}  // namespace

// The global emitter stands in when no object is given, when it is destroyed, or when the trigger
// is a UI one. Starts and stops must agree on this: a sound started on a button with ButtonSound
// goes to the global emitter, while a stop for that button with Code hands the event the button
// itself.
Engine::SceneObject* AudioManager::EmitterFor(Engine::SceneObject* sceneObject, Trigger trigger) {
  if (sceneObject == nullptr || sceneObject->IsDestroyed() || IsUiTrigger(trigger))
    return Components::GlobalAudioEmitter::SceneObject();
  return sceneObject;
}

// An empty answer means that nothing started, whether audio is off, the event isn't loaded or the
// container declined. The end callback reaches the container only when the event is found; on the
// other paths it is dropped without being run.
std::string AudioManager::PlaySound(const std::string& eventName, Engine::SceneObject* sceneObject, float fadeInTime,
                                    EndCallback endCallback, Trigger trigger) {
  if (DisableAudio || eventName.empty() || !SoundEnabled()) return {};
  if (auto sound = EventAs<Configs::SoundContainer>(eventName)) {
    std::string started = sound->Play(EmitterFor(sceneObject, trigger), fadeInTime, std::move(endCallback));
    if (!started.empty()) Line(Severity::Notification, AudioObjectType::SFX, AudioAction::Play, trigger, eventName, sceneObject);
    return started;
  }
  // The loader gets the caller's own object, not the emitter picked for it. Fade time, callback
  // and trigger are not passed along.
  TnAssetLoader::AddLoadingEvent(eventName, sceneObject);
  Line(Severity::Warning, AudioObjectType::SFX, AudioAction::Play, trigger, eventName, sceneObject, "SFX is Loading");
  return {};
}

std::string AudioManager::PlayVoice(const std::string& eventName, Engine::SceneObject* sceneObject, float fadeInTime,
                                    EndCallback endCallback, Trigger trigger) {
  if (DisableAudio || eventName.empty()) return {};
  if (auto voice = EventAs<Configs::VoiceEvent>(eventName)) {
    // Set before Play, so code run inside that call already sees the new name. It also stays when
    // Play starts nothing, and a StopVoice without a name then addresses this event.
    _currentPlayingVoice = eventName;
    std::string started = voice->Play(EmitterFor(sceneObject, trigger), fadeInTime, std::move(endCallback));
    if (!started.empty())
      Line(Severity::Notification, AudioObjectType::Voice, AudioAction::Play, trigger, voice->Name(), sceneObject);
    return started;
  }
  TnAssetLoader::AddLoadingEvent(eventName, sceneObject);
  Line(Severity::Warning, AudioObjectType::Voice, AudioAction::Play, trigger, eventName, sceneObject, "Voice is Loading");
  return {};
}

// Shifts the current name to the last one. Playing A first gives last A and current A; B after it
// gives last A and current B. When the current name is empty, as after StopMusic, the new name
// fills both.
void AudioManager::RememberMusic(const std::string& name) {
  _lastPlayedMusic = _currentPlayingMusic.empty() ? name : _currentPlayingMusic;
  _currentPlayingMusic = name;
}

std::string AudioManager::PlayMusic(const std::string& eventName, float fadeInTime, Engine::SceneObject* sceneObject,
                                    Trigger trigger) {
  // A refusal by the music switch leaves both remembered names as they were, unlike music being
  // disabled below, where the request is remembered although nothing is queued.
  if (DisableAudio || _musicSwitch || eventName.empty()) return {};
  if (!MusicEnabled()) {
    RememberMusic(eventName);
    return {};
  }
  auto music = EventAs<Configs::MusicContainer>(eventName);
  if (music == nullptr) {
    // Music isn't bound to a scene object on this path, so none is handed over; the one passed in
    // serves the log only.
    TnAssetLoader::AddLoadingEvent(eventName, nullptr);
    Line(Severity::Warning, AudioObjectType::Music, AudioAction::Play, trigger, eventName, sceneObject, "Music is Loading");
    return {};
  }
  std::string answer;
  // The transport decides when the piece is heard; this call only queues it and passes on the
  // answer, which is empty without a transport.
  if (auto* transport = MusicTransport::Current()) answer = transport->QueueMusic(*music, fadeInTime);
  Line(Severity::Notification, AudioObjectType::Music, AudioAction::Play, trigger, eventName, sceneObject);
  RememberMusic(eventName);
  return answer;
}

// After StopMusic the remembered name is that of the piece just stopped, so this starts it again.
// With no name remembered, PlayMusic returns at its empty-name check.
std::string AudioManager::PlayLastMusic(float fadeInTime) { return PlayMusic(_lastPlayedMusic, fadeInTime, nullptr, Trigger::Code); }

// While set, PlayMusic and PlayLastMusic do nothing. Music already playing goes on, and StopMusic
// still works.
void AudioManager::SetMusicSwitch(bool refuseMusic) { _musicSwitch = refuseMusic; }

void AudioManager::StopSound(const std::string& eventName, Engine::SceneObject* sceneObject, float fadeOutTime, Trigger trigger) {
  if (DisableAudio) return;
  auto sound = EventAs<Configs::SoundContainer>(eventName);
  if (sound == nullptr) {
    Line(Severity::Warning, AudioObjectType::SFX, AudioAction::Stop, trigger, eventName, sceneObject, "SFX not loaded");
    return;
  }
  sound->Stop(EmitterFor(sceneObject, trigger), fadeOutTime);
  Line(Severity::Notification, AudioObjectType::SFX, AudioAction::Stop, trigger, eventName, sceneObject);
}

void AudioManager::StopVoice(const std::optional<std::string>& eventName, Engine::SceneObject* sceneObject, float fadeOutTime,
                             Trigger trigger) {
  if (DisableAudio) return;
  // Only an absent name falls back to the voice last requested through PlayVoice. A name that is
  // given but empty is kept and goes on to the lookup.
  std::string name = eventName.value_or(_currentPlayingVoice);
  if (!eventName.has_value() && name.empty()) {
    Line(Severity::Warning, AudioObjectType::Voice, AudioAction::Stop, trigger, "N/A", sceneObject, "No voice playing");
    return;
  }
  auto voice = EventAs<Configs::VoiceEvent>(name);
  if (voice == nullptr) {
    Line(Severity::Warning, AudioObjectType::Voice, AudioAction::Stop, trigger, name, sceneObject, "Voice not loaded");
    return;
  }
  voice->Stop(EmitterFor(sceneObject, trigger), fadeOutTime);
  Line(Severity::Notification, AudioObjectType::Voice, AudioAction::Stop, trigger, name, sceneObject);
}

void AudioManager::StopMusic(float fadeOutTime, Engine::SceneObject* sceneObject, Trigger trigger) {
  if (DisableAudio) return;
  auto* transport = MusicTransport::Current();
  // Returning here when the transport is idle keeps the remembered names from being shifted by a
  // stop that had nothing to stop.
  if (transport == nullptr || !transport->IsActive()) return;
  transport->Stop(fadeOutTime);
  Line(Severity::Notification, AudioObjectType::Music, AudioAction::Stop, trigger, _currentPlayingMusic, sceneObject,
       Core::ToText(fadeOutTime) + "s fade out");
  // Must follow the log line, which still reads the current name. With A playing, this leaves last
  // A and current empty, and the empty name tells RememberMusic that nothing plays.
  _lastPlayedMusic = _currentPlayingMusic;
  _currentPlayingMusic.clear();
}

// Works on the live plays found below an object, whatever their event. Without an object the
// search starts at the global emitter, so plays on other scene objects outside it go on.
// DisableAudio is not consulted.
void AudioManager::StopAll(Engine::SceneObject* sceneObject, float fadeOutTime) {
  Engine::SceneObject* root = EmitterFor(sceneObject, Trigger::Code);
  std::vector<Engine::Handle<AudioEventInstance>> plays;
  if (root != nullptr && root->ActiveInHierarchy()) CollectPlays(*root, plays);
  if (plays.empty()) {
    Line(Severity::Warning, AudioObjectType::SFX, AudioAction::Stop, Trigger::Code, "Stop All", sceneObject,
         "No playing instance found");
    return;
  }
  Line(Severity::Notification, AudioObjectType::SFX, AudioAction::Stop, Trigger::Code, "Stop All", sceneObject);
  // Collecting comes first because a stop may end a play at once and run foreign code that changes
  // the hierarchy being walked. Each handle is asked again, since an earlier stop may have removed
  // a later play.
  for (const auto& play : plays)
    if (auto* live = play.Get()) live->Stop(fadeOutTime);
}

// Leaves it to the event to stop its plays, so no emitter is chosen. A name that isn't loaded is
// passed over without a log line, unlike in StopSound.
void AudioManager::StopAll(const std::string& eventName, float fadeOutTime) {
  if (DisableAudio) return;
  auto event = TnAssetLoader::GetAudioEvent(eventName);
  if (event == nullptr) return;
  event->StopAll(fadeOutTime);
  Line(Severity::Notification, TypeOf(*event), AudioAction::Stop, Trigger::Code, eventName, nullptr, "Stop All");
}

namespace {

// Mute, unmute, pause and resume: any kind of event, on the object the emitter rule picks.
template <class Operation>
void EventOperation(const std::string& eventName, Engine::SceneObject* sceneObject, Trigger trigger, AudioAction action,
                    Operation operation) {
  // Common path of the four requests below. A failed lookup is logged as SFX because the kind
  // can't be known without the event; a successful one is logged with its real kind.
  if (AudioManager::DisableAudio) return;
  auto event = TnAssetLoader::GetAudioEvent(eventName);
  if (event == nullptr) {
    Line(Severity::Warning, AudioObjectType::SFX, action, trigger, eventName, sceneObject, "Event not loaded");
    return;
  }
  operation(*event, AudioManager::EmitterFor(sceneObject, trigger));
  Line(Severity::Notification, TypeOf(*event), action, trigger, eventName, sceneObject);
}

}  // namespace

void AudioManager::MuteEvent(const std::string& eventName, Engine::SceneObject* sceneObject, float fadeOutTime, Trigger trigger) {
  // The lambda captures the fade time by reference, which holds because EventOperation runs it
  // before returning. Keeping it for later would leave the reference dangling.
  EventOperation(eventName, sceneObject, trigger, AudioAction::Mute,
                 [&](Configs::AudioEvent& event, Engine::SceneObject* target) { event.Mute(target, fadeOutTime); });
}

void AudioManager::UnMuteEvent(const std::string& eventName, Engine::SceneObject* sceneObject, float fadeInTime, Trigger trigger) {
  EventOperation(eventName, sceneObject, trigger, AudioAction::UnMute,
                 [&](Configs::AudioEvent& event, Engine::SceneObject* target) { event.UnMute(target, fadeInTime); });
}

void AudioManager::PauseEvent(const std::string& eventName, Engine::SceneObject* sceneObject, float fadeOutTime, Trigger trigger) {
  EventOperation(eventName, sceneObject, trigger, AudioAction::Pause,
                 [&](Configs::AudioEvent& event, Engine::SceneObject* target) { event.Pause(target, fadeOutTime); });
}

// Pass the object and kind of trigger used for the pause; otherwise the emitter rule may hand the
// event a different target.
void AudioManager::ResumeEvent(const std::string& eventName, Engine::SceneObject* sceneObject, float fadeInTime, Trigger trigger) {
  EventOperation(eventName, sceneObject, trigger, AudioAction::Resume,
                 [&](Configs::AudioEvent& event, Engine::SceneObject* target) { event.Resume(target, fadeInTime); });
}

// Picks the name as StopVoice does. Zero stands for no voice or one not loaded, and the log tells
// which.
float AudioManager::GetVoiceLength(const std::optional<std::string>& eventName, Trigger trigger) {
  std::string name = eventName.value_or(_currentPlayingVoice);
  if (!eventName.has_value() && name.empty()) {
    Line(Severity::Warning, AudioObjectType::Voice, AudioAction::GetValue, trigger, "N/A", nullptr, "No voice playing2");
    return 0;
  }
  auto voice = EventAs<Configs::VoiceEvent>(name);
  if (voice == nullptr) {
    Line(Severity::Warning, AudioObjectType::Voice, AudioAction::GetValue, trigger, name, nullptr, "Voice not loaded");
    return 0;
  }
  const float length = voice->CurrentClipLength();
  Line(Severity::Notification, AudioObjectType::Voice, AudioAction::GetValue, trigger, name, nullptr,
       Core::ToText(length));
  return length;
}

// An unknown name, an event that isn't a stinger and a missing transport all end here without a
// log line.
void AudioManager::PlayStinger(const std::string& stingerName) {
  if (DisableAudio) return;
  auto stinger = EventAs<Configs::MusicStinger>(stingerName);
  auto* transport = MusicTransport::Current();
  if (stinger != nullptr && transport != nullptr) transport->QueueStinger(*stinger);
}

void AudioManager::ActivateInstrument(const std::string& instrumentName, std::uint8_t channel) {
  if (!instrumentName.empty()) TnAssetLoader::LoadInstrument(instrumentName, channel);
}

void AudioManager::DeactivateInstrument(const std::string& instrumentName) {
  if (!instrumentName.empty()) TnAssetLoader::UnloadInstrument(instrumentName);
}

void AudioManager::SetSwitchGlobal(const std::string& switchGroupName, const std::string& switchName, Trigger trigger) {
  if (DisableAudio) return;
  auto group = TnAssetLoader::GetAudioSwitch(switchGroupName);
  if (group == nullptr) {
    Line(Severity::Error, AudioObjectType::Switch, AudioAction::SetValue, trigger, switchGroupName, nullptr, "Switch not found");
    return;
  }
  group->SetSwitchGlobal(switchName);
  // Reached only once the group was found, so a failed lookup records nothing. A second call for
  // the same group replaces the name.
  globalswitches[switchGroupName] = switchName;
}

void AudioManager::SetSwitch(const std::string& switchGroupName, const std::string& switchName, Engine::SceneObject* affected,
                             Trigger trigger) {
  if (DisableAudio) return;
  auto group = TnAssetLoader::GetAudioSwitch(switchGroupName);
  if (group == nullptr) {
    Line(Severity::Error, AudioObjectType::Switch, AudioAction::SetValue, trigger, switchGroupName, affected, "Switch not found");
    return;
  }
  // Code is passed instead of the caller's trigger, so a UI trigger doesn't move the switch to the
  // global emitter; a null or destroyed object still does. GetSwitch chooses the same way, so both
  // address the same object.
  group->SetSwitch(EmitterFor(affected, Trigger::Code), switchName);
}

// No value means an empty group name, and an empty string means that the group wasn't found.
std::optional<std::string> AudioManager::GetSwitch(const std::string& switchGroupName, Engine::SceneObject* affected,
                                                   Trigger trigger) {
  if (switchGroupName.empty()) return std::nullopt;
  auto group = TnAssetLoader::GetAudioSwitch(switchGroupName);
  if (group == nullptr) {
    Line(Severity::Warning, AudioObjectType::Switch, AudioAction::GetValue, trigger, switchGroupName, affected, "Switch not found");
    return std::string();
  }
  return group->GetSwitch(EmitterFor(affected, Trigger::Code));
}

// Reads the record kept by SetSwitchGlobal, not the group, so it answers without a lookup in the
// loader. Empty when no value was recorded.
std::string AudioManager::GetGlobalSwitchValue(const std::string& switchGroupName) {
  auto found = globalswitches.find(switchGroupName);
  return found == globalswitches.end() ? std::string() : found->second;
}

// Unlike the switch setters, the parameter calls go ahead while DisableAudio is set.
void AudioManager::SetParameterValueGlobal(const std::string& parameterName, float value, Trigger trigger) {
  auto parameter = TnAssetLoader::GetAudioParameter(parameterName);
  if (parameter == nullptr) {
    Line(Severity::Error, AudioObjectType::Parameter, AudioAction::SetValue, trigger, parameterName, nullptr,
         "Parameter not found");
    return;
  }
  parameter->SetValueGlobal(value);
}

void AudioManager::SetParameterValue(const std::string& parameterName, float value, Engine::SceneObject* affected,
                                     Trigger trigger) {
  auto parameter = TnAssetLoader::GetAudioParameter(parameterName);
  if (parameter == nullptr) {
    Line(Severity::Warning, AudioObjectType::Parameter, AudioAction::SetValue, trigger, parameterName, affected,
         "Parameter not loaded");
    return;
  }
  parameter->SetValue(value, EmitterFor(affected, Trigger::Code));
}

// Zero is also the answer for a parameter that isn't loaded, so only the warning sets that case
// apart from a real zero.
float AudioManager::GetParameterValue(const std::string& parameterName, Engine::SceneObject* affected) {
  auto parameter = TnAssetLoader::GetAudioParameter(parameterName);
  if (parameter == nullptr) {
    Line(Severity::Warning, AudioObjectType::Parameter, AudioAction::GetValue, Trigger::Code, parameterName, affected,
         "Parameter not loaded");
    return 0;
  }
  return parameter->GetValue(EmitterFor(affected, Trigger::Code));
}

// With an empty name the completion is never run, so a caller that waits for it must check the
// name first.
void AudioManager::LoadBank(const std::string& bankName, Core::CallBack0 completion, Engine::SceneObject* sceneObject,
                            Trigger trigger) {
  if (!bankName.empty()) BankManager::LoadBank(bankName, std::move(completion), sceneObject, trigger);
}

void AudioManager::UnloadBank(const std::string& bankName, Engine::SceneObject* sceneObject, Trigger trigger) {
  if (!bankName.empty()) BankManager::UnloadBank(bankName, sceneObject, trigger);
}

// The filter is passed on even when empty, whereas the single-bank calls stop at an empty name.
void AudioManager::UnloadBanks(const std::string& nameFilter) { BankManager::UnloadBanks(nameFilter); }

// Refers to the live value, so take a copy to compare the language before and after a change.
const std::string& AudioManager::VoiceLanguage() { return _VoiceLanguage; }

// Changes the stored name and logs it; no bank is reloaded here. Setting the same language again
// does nothing.
void AudioManager::SetVoiceLanguage(const std::string& language) {
  if (language == _VoiceLanguage) return;
  _VoiceLanguage = language;
  Line(Severity::Notification, AudioObjectType::Language, AudioAction::SetValue, Trigger::Code, language, nullptr);
}

}  // namespace Tonalis
