// Audio clips: channels, sample rate, length in sample frames, and sample data that is loaded and unloaded.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"

namespace Engine {

// Where a clip's sample data stands.
enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

// A clip holds its source (encoded WAV, OGG or FLAC bytes, 16-bit PCM, or nothing for a clip made empty)
// and, while loaded, its samples as interleaved 32-bit floats in -1..1. Sources play only loaded clips.
// Loading is synchronous; it decodes the source again after an unload. Main thread only.
class AudioClip : public Asset {
 public:
  static constexpr AssetKind StaticKind = AssetKind::AudioClip;

  AudioClip() : Asset(AssetKind::AudioClip) {}
  // `pcm` holds frames x channels interleaved samples, or nothing for silence. Channels and frequency
  // below 1 count as 1. Loaded at once.
  AudioClip(std::string name, int channels, int frequency, std::int64_t frames, std::vector<std::int16_t> pcm);

  // A silent clip of `frames` sample frames to fill with SetData (test tones, the microphone's clip).
  // Null (and an error line) for frames, channels or frequency below 1.
  static std::shared_ptr<AudioClip> Create(std::string name, std::int64_t frames, int channels, int frequency);
  // Decodes WAV, OGG or FLAC bytes (the format is read from the bytes). Null, with an error line naming
  // the clip, when they are not a supported sound file.
  static std::shared_ptr<AudioClip> Decode(std::string name, std::vector<std::uint8_t> bytes);

  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Length in sample frames (one sample per channel each).
  std::int64_t Samples() const { return frames_; }
  // Length in seconds.
  float Length() const { return static_cast<float>(static_cast<double>(frames_) / frequency_); }
  // Whether the clip has sound at all (a clip made empty or from no samples has none).
  bool HasData() const { return hasSource_; }

  AudioDataLoadState LoadState() const { return loadState_; }
  // Loads the sample data from the clip's source; true when loaded afterwards. A failed load leaves the
  // clip unloaded with state Failed and writes an error line.
  bool LoadAudioData();
  // Drops the samples (keeping the source); sources playing the clip go silent and stop.
  bool UnloadAudioData();

  // Fills `out` with interleaved samples from frame `offsetFrames` on; past the end, and for a silent or
  // unloaded clip, with 0. False (nothing written) for a negative offset.
  bool GetData(std::span<float> out, std::int64_t offsetFrames) const;
  // Writes interleaved samples from frame `offsetFrames` on, wrapping around the clip's end (a looping
  // recording). False when the clip is not loaded or the offset is negative.
  bool SetData(std::span<const float> samples, std::int64_t offsetFrames);

  // The loaded samples (frames x channels, interleaved), empty when not loaded. For the render.
  std::span<const float> Data() const { return samples_; }

  // Tests: makes the next `count` loads fail (0 turns it off; the frame driver's reset does).
  static void FailNextLoads(int count);

 private:
  bool DecodeSource();

  int channels_ = 1;                          // 1; interleaved channels
  int frequency_ = 44100;                     // 44100; sample frames per second
  std::int64_t frames_ = 0;                   // 0; length in sample frames
  bool hasSource_ = false;                    // false; whether there is anything to load
  std::vector<std::uint8_t> encoded_;         // empty; the sound file bytes, when decoded from a file
  std::vector<std::int16_t> pcm_;             // empty; 16-bit source samples, when made from PCM
  std::vector<float> samples_;                // empty while unloaded; interleaved loaded samples
  AudioDataLoadState loadState_ = AudioDataLoadState::Unloaded;  // Unloaded
};

}  // namespace Engine
