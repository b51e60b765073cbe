// Audio clips: channels, sample rate, length in sample frames, and 16-bit PCM data (none for a silent clip).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

class AudioClip : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::AudioClip;

  AudioClip() : Asset(AssetKind::AudioClip) {}
  // `pcm` holds frames x channels interleaved samples, or nothing for silence. Channels and frequency
  // below 1 count as 1.
  AudioClip(std::string name, int channels, int frequency, std::int64_t frames, std::vector<std::int16_t> pcm);

  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Length in sample frames (one sample per channel each).
  std::int64_t Samples() const { return frames_; }
  // Length in seconds.
  float Length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
  bool HasData() const { return !pcm_.empty(); }

  // Fills `out` with interleaved samples from frame `offsetFrames` on, scaled to -1..1; past the end, and
  // for a silent clip, with 0. False (nothing written) for a negative offset.
  bool GetData(std::span<float> out, std::int64_t offsetFrames) const;

 private:
  int channels_ = 1;               // 1; interleaved channels
  int frequency_ = 44100;          // 44100; sample frames per second
  std::int64_t frames_ = 0;        // 0; length in sample frames
  std::vector<std::int16_t> pcm_;  // empty (silence); interleaved samples
};

}  // namespace Engine
