// Sound nodes: the base of every sound event (choice, probability, per-event voice limits, controls) and the clip leaf.
#pragma once

#include "audio/engine/AudioEvent.h"
#include "audio/engine/SpatialVoiceSettings.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/AudioSpatial.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Tonalis {
class SoundClipInstance;
}

namespace Tonalis::Configs {

class SoundClip;
class VoiceLimiter;

// A tree of settings assets: containers choose, clips play. Children are held by the bank's assets;
// ParentContainer is a weak link set when a parent copies its settings down. The 3D settings and the
// per-event voice limits are those of SpatialVoiceSettings. Main thread only.
class SoundContainer : public AudioEvent, public SpatialVoiceSettings {
 public:
  // Deepest nesting a play descends through; deeper trees play nothing.
  static constexpr int MaxDepth = 32;

  std::vector<std::shared_ptr<SoundContainer>> ChildEvents;  // empty; children, in order
  std::weak_ptr<SoundContainer> ParentContainer;             // none; set by CopySettings
  bool OverrideSpatial = false;                               // false; keep own 3D settings
  bool RandomizeVolume = false;                               // false; add a random volume offset
  float VolumeRandomRange = 0.1f;                             // 0.1; offset range +-
  bool RandomizePitch = false;                                // false; add a random pitch offset
  float PitchRandomRange = 0.1f;                              // 0.1; offset range +-
  std::uint8_t Probability = 100;                             // 100; chance to play, percent

  AudioEventType GetEventType() const override { return AudioEventType::SFX; }

  // The name of what was chosen, or empty text when nothing played.
  std::string Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) override;
  void Stop(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void StopAll(float fadeOutTime) override;
  void Mute(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void UnMute(Engine::SceneObject* soundSource, float fadeInTime) override;
  void Pause(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void Resume(Engine::SceneObject* soundSource, float fadeInTime) override;
  // Inits every child; cuts (with an error) a child through which this container contains itself.
  void Init() override;
  void Dispose() override;

  // The clip a play resolves to, descending nested containers (at most MaxDepth levels); null when the
  // choice is no clip. A blend container plays its children here and answers null.
  virtual SoundClip* GetChild(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback);
  // This container's own choice among its children; null for nodes that do not choose.
  virtual SoundContainer* GetChildByPlayLogic(Engine::SceneObject* soundSource);

  // The name of the outermost container.
  std::string OuterName() const;
  // The nearest node from this one up that is independent or has no parent.
  SoundContainer* GetParentContainer();
  bool ReachVoiceLimit(Engine::SceneObject* soundSource);
  bool WillPlayByProbability() const;
  // Applies ControlData to the mixer.
  void MixerControll() const;

  // Editing: copies the settings down the tree and checks it.
  void OnValidate() override;
  virtual void CopySettings(SoundContainer& child);
  void CleanUp() override;
  bool IsValid() const override;

 protected:
  // A draw against `probability`: true when the play goes ahead (no draw at 100 or more).
  static bool PassesProbability(int probability);
  // The voice-limit step of a play: false when refused; otherwise a ticket (possibly empty) whose release
  // is appended to `endCallback`.
  bool TakeVoice(Engine::SceneObject* soundSource, EndCallback& endCallback, VoiceCounts::Ticket& ticket);
  // Plays what this node chooses, `depth` levels below the top container: the chosen clip's config name,
  // or empty text when nothing played (no choice, a choice that is no clip, a clip that did not play).
  virtual std::string PlayChosen(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback,
                                 int depth);
  // GetChild with the depth of the descent so far.
  virtual SoundClip* Descend(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback, int depth);
  void Deserialize(const Engine::SerializedFields& fields) override;
  // Runs `operation` on every live child, over a copy of the list.
  void Forward(const std::function<void(SoundContainer&)>& operation);
  // Whether `node` can reach `target` through children (bounded by MaxDepth).
  static bool Reaches(const SoundContainer* node, const SoundContainer* target, int depth);
};

// A single clip: plays its audio clip through a per-play component on the emitting object.
class SoundClip : public SoundContainer {
 public:
  std::shared_ptr<Engine::AudioClip> Clip;  // none; the audio clip
  bool Loop = false;                        // false; the source loops
  bool SeekRandomPosition = false;          // false; start at a random sample
  std::vector<Engine::Handle<SoundClipInstance>> _playingInstances;  // empty; plays of this clip now

  std::string Play(Engine::SceneObject* soundSource, float fadeInTime, EndCallback endCallback) override;
  void Stop(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void StopAll(float fadeOutTime) override;
  void Mute(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void UnMute(Engine::SceneObject* soundSource, float fadeInTime) override;
  void Pause(Engine::SceneObject* soundSource, float fadeOutTime) override;
  void Resume(Engine::SceneObject* soundSource, float fadeInTime) override;
  void Init() override;
  void Dispose() override;
  void CleanUp() override;
  bool IsValid() const override;
  void OnValidate() override {}

  void AddInstance(SoundClipInstance* instance);
  void RemoveInstance(SoundClipInstance* instance);
  // The live plays of this clip, in order.
  std::vector<SoundClipInstance*> PlayingInstances() const;

 protected:
  std::string PlayChosen(Engine::SceneObject* soundSource, float fadeInTime, const EndCallback& endCallback,
                         int depth) override;
  SoundClip* Descend(Engine::SceneObject*, float, const EndCallback&, int) override { return this; }
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis::Configs
