// The render's registries of live sources and mixers.
#include "platform/engine/AudioRegistry.h"

#include <algorithm>

namespace Engine::detail {

// Keeps the lists the render walks: Remove only empties a slot, and Sweep, run before a walk,
// closes the gaps.
AudioRegistry& AudioRegistry::Get() {
  static AudioRegistry registry;
  return registry;
}

void AudioRegistry::Add(AudioSource* source) { sources.push_back(source); }

void AudioRegistry::Remove(AudioSource* source) {
  // Erasing here would shift later sources down during RenderFrame's walk by index, and the next
  // one would be skipped.
  for (auto& slot : sources)
    if (slot == source) slot = nullptr;
}

void AudioRegistry::Add(const std::shared_ptr<AudioMixer>& mixer) { mixers.push_back(mixer); }

void AudioRegistry::Sweep() {
  sources.erase(std::remove(sources.begin(), sources.end(), nullptr), sources.end());
  mixers.erase(std::remove_if(mixers.begin(), mixers.end(), [](const auto& weak) { return weak.expired(); }),
               mixers.end());
}

}  // namespace Engine::detail
