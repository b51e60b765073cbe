// Voice-line events: one spoken clip per play, chosen singly, at random, in turn or by a switch, on the "Voice" mixer group.
#pragma once

#include "audio/engine/AudioEvent.h"
#include "audio/engine/AudioReferences.h"
#include "audio/engine/SpatialVoiceSettings.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/AudioSpatial.h"
#include "platform/engine/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Tonalis {
class VoiceEventInstance;
}

namespace Tonalis::Configs {

class VoiceLimiter;

struct SwitchClipMapping {
  std::string SwitchName;                   // empty; the switch value
  std::shared_ptr<Engine::AudioClip> Clip;  // none; the clip for it
};

// Main thread only.
class VoiceEvent : public AudioEvent, public SpatialVoiceSettings {
 public:
  VoicePlayLogic PlayLogic = VoicePlayLogic::Single;  // Single; how the clip is chosen
  bool AvoidRepeat = true;                            // true; a random choice never repeats the last clip
  std::uint8_t _lastPlayedIndex = 255;                // 255; last chosen index
  Configs::AudioSwitchReference AudioSwitchReference; // empty name; switch of the Switch logic
  std::vector<SwitchClipMapping> SwitchClipMappings;  // empty; switch value -> clip
  int Probability = 100;                              // 100; chance to play, percent
  std::shared_ptr<Engine::AudioClip> Clip;            // none; the Single clip, else the clip chosen last
  std::vector<std::shared_ptr<Engine::AudioClip>> Clips;  // empty; clips of Random and SequenceStep (and Switch)
  std::vector<Engine::Handle<Tonalis::VoiceEventInstance>> _playingInstances;  // empty; plays now

  AudioEventType GetEventType() const override { return AudioEventType::Voice; }
  // Length in seconds of the clip the event last chose; 0 when none.
  virtual float CurrentClipLength() const;

  // The played clip's name, or empty text when nothing plays.
  std::string Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) override;
  void Stop(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void StopAll(float fadeOutTime) override;
  void Mute(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void UnMute(Engine::SceneObject* soundSource, float fadeInTime) override;
  void Pause(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void Resume(Engine::SceneObject* soundSource, float fadeInTime) override;
  void Init() override;
  void Dispose() override;
  // The clip the play logic chooses; null for Single and when there is nothing to choose.
  std::shared_ptr<Engine::AudioClip> GetClip(Engine::SceneObject* soundSource);
  void AddInstance(Tonalis::VoiceEventInstance* instance);
  void RemoveInstance(Tonalis::VoiceEventInstance* instance);
  std::vector<Tonalis::VoiceEventInstance*> PlayingInstances() const;
  bool ReachVoiceLimit(Engine::SceneObject* soundSource);

  void OnValidate() override;
  void CleanUp() override;
  bool IsValid() const override;

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis::Configs
