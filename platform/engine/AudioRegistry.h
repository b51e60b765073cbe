// The render's registries of live sources and mixers, shared by the audio files of the engine layer.
#pragma once

#include <memory>
#include <vector>

namespace Engine {

class AudioMixer;
class AudioSource;

namespace detail {

// Sources register when made and leave when destroyed; a slot left during a render walk reads null
// and is swept at the next render. Mixers are kept weakly and swept when expired.
struct AudioRegistry {
  std::vector<AudioSource*> sources;               // non-owning: live sources, order of making
  std::vector<std::weak_ptr<AudioMixer>> mixers;   // live mixers, order of making

  static AudioRegistry& Get();
  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  void Add(const std::shared_ptr<AudioMixer>& mixer);
  void Sweep();  // drops null and expired slots, in place
};

}  // namespace detail
}  // namespace Engine
