// Audio clips.
#include "platform/engine/AudioClip.h"

#include <algorithm>

namespace Engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::int64_t frames, std::vector<std::int16_t> pcm)
    : Asset(AssetKind::AudioClip),
      channels_(channels < 1 ? 1 : channels),
      frequency_(frequency < 1 ? 1 : frequency),
      frames_(frames < 0 ? 0 : frames),
      pcm_(std::move(pcm)) {
  SetName(std::move(name));
  hasSource_ = !pcm_.empty();
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string, std::int64_t, int, int) { return nullptr; }
std::shared_ptr<AudioClip> AudioClip::Decode(std::string, std::vector<std::uint8_t>) { return nullptr; }
bool AudioClip::LoadAudioData() { return false; }
bool AudioClip::UnloadAudioData() { return false; }
bool AudioClip::SetData(std::span<const float>, std::int64_t) { return false; }
void AudioClip::FailNextLoads(int) {}
bool AudioClip::DecodeSource() { return false; }

bool AudioClip::GetData(std::span<float> out, std::int64_t offsetFrames) const {
  if (offsetFrames < 0) return false;
  std::fill(out.begin(), out.end(), 0.0f);
  if (pcm_.empty() || offsetFrames >= frames_) return true;
  const std::size_t first = static_cast<std::size_t>(offsetFrames) * static_cast<std::size_t>(channels_);
  const std::size_t count = std::min(out.size(), pcm_.size() > first ? pcm_.size() - first : 0);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(pcm_[first + i]) / 32768.0f;
  return true;
}

}  // namespace Engine
