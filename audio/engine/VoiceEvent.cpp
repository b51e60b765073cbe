// Voice events: the clip choice, the play steps, per-event voice limits, controls and loading.
#include "audio/engine/VoiceEvent.h"

#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/ConfigFields.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/LiveList.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

#include <algorithm>

namespace Tonalis::Configs {

// Picks a clip for a voice event, starts it on an emitting object and steers the plays that
// result. Play filters the request, has GetClip choose by PlayLogic, takes a voice ticket when
// limits are on and adds a VoiceEventInstance to the object; later controls reach the plays
// through _playingInstances. The chosen clip is kept in Clip, so the length reported here is that
// of the latest choice and not of a particular play. Init sets the clip cursor and loads the clips
// ahead of playing, and Dispose unloads them.
float VoiceEvent::CurrentClipLength() const { return Clip ? Clip->Length() : 0; }

std::shared_ptr<Engine::AudioClip> VoiceEvent::GetClip(Engine::SceneObject* soundSource) {
  switch (PlayLogic) {
    case VoicePlayLogic::Switch: {
      if (SwitchClipMappings.empty()) return nullptr;
      // The object's own switch state decides. The first mapping is the fallback when the group is
      // not registered, gives no state, or names a switch that no mapping has.
      if (auto group = TnAssetLoader::GetAudioSwitch(AudioSwitchReference.Name))
        if (auto* state = group->GetOrAddSwitchInstance(soundSource))
          for (const auto& mapping : SwitchClipMappings)
            if (mapping.SwitchName == state->CurrentSwitch) return mapping.Clip;
      return SwitchClipMappings.front().Clip;
    }
    case VoicePlayLogic::SequenceStep: {
      // Init leaves 255, which wraps to 0 here, so the first play takes the first clip. With three
      // clips the steps run 0, 1, 2, and then 3 equals the size and returns to 0.
      _lastPlayedIndex = static_cast<std::uint8_t>(_lastPlayedIndex + 1);
      if (_lastPlayedIndex == Clips.size()) _lastPlayedIndex = 0;
      return _lastPlayedIndex < Clips.size() ? Clips[_lastPlayedIndex] : nullptr;
    }
    case VoicePlayLogic::Random: {
      const int n = static_cast<int>(Clips.size());
      if (n == 0) return nullptr;
      // A single clip must leave here: with AvoidRepeat the redraw below would get 0 for ever once
      // 0 was the last index.
      if (n < 2) return Clips.front();
      int r = Engine::Random::Range(0, n);
      if (AvoidRepeat) {
        while (r == _lastPlayedIndex) r = Engine::Random::Range(0, n);
        _lastPlayedIndex = static_cast<std::uint8_t>(r);
      }
      return Clips[r];
    }
    case VoicePlayLogic::Single: break;
  }
  return nullptr;
}

bool VoiceEvent::ReachVoiceLimit(Engine::SceneObject* soundSource) {
  return VoiceLimitReached(soundSource, Tools::AudioObjectType::Voice, Name());
}

std::string VoiceEvent::Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) {
  // Range excludes its upper bound, so the draw is 0 to 99: at 30 the draws 0 to 29 pass, at 0
  // none does, and 100 or more skips the draw.
  if (Probability < 100 && Engine::Random::Range(0, 100) >= Probability) return {};
  if (soundSource == nullptr || soundSource->IsDestroyed() || !soundSource->ActiveInHierarchy() ||
      !AudioManager::VoiceEnabled())
    return {};
  if (PlayLogic != VoicePlayLogic::Single) Clip = GetClip(soundSource);
  if (!Clip || !Clip->LoadAudioData()) return {};
  VoiceCounts::Ticket ticket;
  if (EnableVoiceLimit) {
    if (ReachVoiceLimit(soundSource)) return {};
    // The release is appended to the callback before the callback is moved into the instance;
    // taken later, it would not be part of the play's end.
    ticket = _voiceCount.Take(soundSource, endCallback);
  }
  auto* instance = soundSource->AddComponent<VoiceEventInstance>();
  instance->Init(std::static_pointer_cast<VoiceEvent>(shared_from_this()), soundSource);
  // The event's own fade wins when it is above 0; otherwise the caller's is used.
  const float fade = FadeInTime > 0 ? FadeInTime : fadeInTime;
  if (!instance->Play(fade, std::move(endCallback))) {
    instance->Stop(0);
    // The ticket is given back by hand, so a play that never started does not hold a voice even if
    // its end callback does not run; a second release changes nothing, and without limits the
    // ticket is null and ignored.
    VoiceCounts::Release(ticket);
    return {};
  }
  return Clip->Name();
}

std::vector<VoiceEventInstance*> VoiceEvent::PlayingInstances() const { return detail::Live(_playingInstances); }

using Request = AudioEventInstance::Request;

void VoiceEvent::Stop(Engine::SceneObject* soundSource, float fadeOutTime) {
  detail::ApplyOn(_playingInstances, soundSource, Request::Stop, FadeOutTime > 0 ? FadeOutTime : fadeOutTime);
}
void VoiceEvent::StopAll(float fadeOutTime) {
  // PlayingInstances returns a separate list, so a stop that removes its instance does not disturb
  // the loop.
  for (auto* play : PlayingInstances()) play->Stop(fadeOutTime);
}
void VoiceEvent::Mute(Engine::SceneObject* soundSource, float t) { detail::ApplyOn(_playingInstances, soundSource, Request::Mute, t); }
void VoiceEvent::UnMute(Engine::SceneObject* soundSource, float t) { detail::ApplyOn(_playingInstances, soundSource, Request::UnMute, t); }
void VoiceEvent::Pause(Engine::SceneObject* soundSource, float t) { detail::ApplyOn(_playingInstances, soundSource, Request::Pause, t); }
void VoiceEvent::Resume(Engine::SceneObject* soundSource, float t) { detail::ApplyOn(_playingInstances, soundSource, Request::Resume, t); }

// Kept in two lists, the event's own and the EmitterManager's; RemoveInstance has to take it out
// of both.
void VoiceEvent::AddInstance(VoiceEventInstance* instance) {
  if (instance == nullptr) return;
  _playingInstances.emplace_back(instance);
  EmitterManager::AddVoiceInstance(instance);
}

void VoiceEvent::RemoveInstance(VoiceEventInstance* instance) {
  detail::Remove(_playingInstances, instance);
  EmitterManager::RemoveVoiceInstance(instance);
}

void VoiceEvent::Init() {
  _lastPlayedIndex = 255;
  _playingInstances.clear();
  auto load = [this](const std::shared_ptr<Engine::AudioClip>& clip) {
    if (clip)
      clip->LoadAudioData();
    else
      Engine::LogConsole::LogError("AudioClip of VoiceEvent " + Name() + " is missing!");
  };
  if (PlayLogic == VoicePlayLogic::Single)
    load(Clip);
  else
    for (const auto& clip : Clips) load(clip);
}

void VoiceEvent::Dispose() {
  _playingInstances.clear();
  auto unload = [](const std::shared_ptr<Engine::AudioClip>& clip) {
    if (clip) clip->UnloadAudioData();
  };
  switch (PlayLogic) {
    case VoicePlayLogic::Switch:
      for (const auto& mapping : SwitchClipMappings) unload(mapping.Clip);
      break;
    case VoicePlayLogic::Random:
    case VoicePlayLogic::SequenceStep:
      for (const auto& clip : Clips) unload(clip);
      break;
    case VoicePlayLogic::Single: unload(Clip); break;
  }
}

// Mirrors the switch clips into Clips, the list that Init loads and IsValid examines for this
// logic.
void VoiceEvent::OnValidate() {
  if (PlayLogic != VoicePlayLogic::Switch) return;
  Clips.clear();
  for (const auto& mapping : SwitchClipMappings) Clips.push_back(mapping.Clip);
}

// Drops clip fields the chosen logic does not use and logs missing clips; Clips stays under
// Switch, as the mirror made by OnValidate.
void VoiceEvent::CleanUp() {
  switch (PlayLogic) {
    case VoicePlayLogic::Random:
    case VoicePlayLogic::SequenceStep:
      Clip = nullptr;
      SwitchClipMappings.clear();
      if (std::any_of(Clips.begin(), Clips.end(), [](const auto& c) { return c == nullptr; }))
        Engine::LogConsole::LogError("AudioClips of VoiceEvent " + Name() + " is missing!");
      break;
    case VoicePlayLogic::Switch:
      Clip = nullptr;
      if (std::any_of(SwitchClipMappings.begin(), SwitchClipMappings.end(), [](const auto& m) { return m.Clip == nullptr; }))
        Engine::LogConsole::LogError("AudioClips of VoiceEvent " + Name() + " is missing!");
      break;
    case VoicePlayLogic::Single:
      Clips.clear();
      SwitchClipMappings.clear();
      if (!Clip) Engine::LogConsole::LogError("AudioClip of VoiceEvent " + Name() + " is missing!");
      break;
  }
}

bool VoiceEvent::IsValid() const {
  return Clip != nullptr || std::any_of(Clips.begin(), Clips.end(), [](const auto& c) { return c != nullptr; });
}

void VoiceEvent::Deserialize(const Engine::SerializedFields& fields) {
  AudioEvent::Deserialize(fields);
  PlayLogic = detail::GetEnum(fields, "PlayLogic", PlayLogic);
  AvoidRepeat = fields.GetBool("AvoidRepeat", AvoidRepeat);
  if (const auto& reference = fields.GetJson("AudioSwitchReference"); reference.is_object())
    AudioSwitchReference.Name = reference.value("Name", std::string());
  SwitchClipMappings.clear();
  const auto& mappings = fields.GetJson("SwitchClipMappings");
  if (mappings.is_array())
    for (const auto& entry : mappings) {
      SwitchClipMapping mapping;
      if (entry.is_object()) {
        mapping.SwitchName = entry.value("SwitchName", std::string());
        if (auto found = entry.find("Clip"); found != entry.end())
          mapping.Clip = std::dynamic_pointer_cast<Engine::AudioClip>(fields.Resolve(*found));
      }
      // An entry that is not an object still adds an empty mapping, so positions match the stored
      // array.
      SwitchClipMappings.push_back(std::move(mapping));
    }
  Probability = fields.GetInt("Probability", Probability);
  ReadSpatialVoiceSettings(fields);
  Clip = fields.GetAsset<Engine::AudioClip>("Clip");
  Clips = detail::GetAssetList<Engine::AudioClip>(fields, "Clips");
}

}  // namespace Tonalis::Configs
