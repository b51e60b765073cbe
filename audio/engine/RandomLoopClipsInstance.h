// Plays of a looping random container: its clips chained on two alternating sources, each started a cross-fade time before the current one ends.
#pragma once

#include "audio/engine/AudioEventInstance.h"

#include <memory>

namespace Tonalis {

namespace Configs {
class SoundRandomContainer;
}

// Registered with the first clip played for its whole life; SoundClip follows the clip playing now.
class RandomLoopClipsInstance : public SoundClipInstance {
 public:
  std::shared_ptr<Configs::SoundRandomContainer> _clipPool;  // none; the container whose children are chained
  std::shared_ptr<Configs::SoundClip> _originalClip;         // none; the first clip played
  Engine::Handle<Engine::AudioSource> _source1;              // none; first of the two sources
  Engine::Handle<Engine::AudioSource> _source2;              // none; second
  float _volume = 1;                                         // 1; volume given to each newly started source

  void Init(const std::shared_ptr<Configs::SoundClip>& clip, Engine::SceneObject* emitter) override;
  // The sample of the current clip at which the next one starts: its length minus the cross-fade time's
  // worth of samples at the current pitch, rounded up.
  int CrossFadeStartSample() const;
  // Starts the next clip on the other source.
  void PlayAgain();
  // Chains the next clip once the current one reaches its cross-fade point or has stopped.
  void UpdatePlayingStatus() override;
  void SetOutputBus(const std::shared_ptr<Engine::AudioMixerGroup>& group) override;
  void SetVolume(float volume) override;
  void SetPitch(float pitch) override;
  void SetPan(float pan) override;

 protected:
  void OnDestroy() override;
};

}  // namespace Tonalis
