// The audio listener.
#include "platform/engine/AudioListener.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace {

// Live listeners in order of enabling; the last one hears.
std::vector<AudioListener*>& Live() {
  static std::vector<AudioListener*> live;
  return live;
}

void Remove(AudioListener* listener) {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), listener), live.end());
}

}  // namespace

AudioListener::AudioListener() = default;

AudioListener::~AudioListener() { Remove(this); }

AudioListener* AudioListener::Active() { return Live().empty() ? nullptr : Live().back(); }

void AudioListener::OnEnable() {
  Remove(this);
  Live().push_back(this);
}

void AudioListener::OnDisable() { Remove(this); }

}  // namespace Engine
