// The render's state of one audio source: reading clips, with libsamplerate where the rates differ.
#include "platform/engine/AudioSourceState.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/AudioClip.h"

#include <samplerate.h>

namespace Engine::detail {

AudioVoice::~AudioVoice() {
  if (resampler != nullptr) src_delete(resampler);
}

void AudioVoice::Restart(std::int64_t at) {
  position = std::max<std::int64_t>(0, at);
  heard = static_cast<double>(position);
  ended = false;
  fresh = true;
}

int AudioVoice::Read(const AudioClip& clip, bool loop, double ratio, float* out, int frames) {
  const int channels = clip.Channels();
  const std::span<const float> data = clip.Data();
  const std::int64_t total = clip.Samples();
  int produced = 0;
  auto finish = [&] {
    std::fill(out + static_cast<std::size_t>(produced) * channels, out + static_cast<std::size_t>(frames) * channels,
              0.0f);
    return produced;
  };
  if (data.empty() || total <= 0) {
    ended = true;
    return finish();
  }
  if (ratio == 1.0) {
    // Same rate, no pitch: a straight copy, so positions are exact.
    while (produced < frames) {
      if (position >= total) {
        if (!loop) {
          ended = true;
          break;
        }
        position = 0;
      }
      const int n = static_cast<int>(std::min<std::int64_t>(frames - produced, total - position));
      std::memcpy(out + static_cast<std::size_t>(produced) * channels,
                  data.data() + static_cast<std::size_t>(position) * channels,
                  sizeof(float) * static_cast<std::size_t>(n) * channels);
      position += n;
      produced += n;
    }
    heard = static_cast<double>(position);
    fresh = true;  // a later resampled read starts from here without old history
    return finish();
  }
  if (resampler == nullptr || resamplerChannels != channels) {
    if (resampler != nullptr) src_delete(resampler);
    int error = 0;
    // Linear interpolation: the sinc converters cost about twenty times as much (one stereo 44.1 kHz
    // source about 1 % of a core), more than a frame's audio budget for a few dozen sources.
    resampler = src_new(SRC_LINEAR, channels, &error);
    resamplerChannels = resampler != nullptr ? channels : 0;
    fresh = true;
    if (resampler == nullptr) {
      ended = true;
      return finish();
    }
  }
  if (fresh) {
    src_reset(resampler);
    fresh = false;
  }
  // Each pass feeds what the remaining output needs, plus the converter's look-ahead.
  for (int pass = 0; produced < frames && pass < 256; ++pass) {
    if (position >= total && loop) position = 0;
    const std::int64_t remaining = std::max<std::int64_t>(0, total - position);
    const std::int64_t wanted = static_cast<std::int64_t>((frames - produced) / ratio) + 256;
    SRC_DATA step{};
    step.data_in = data.data() + static_cast<std::size_t>(std::min(position, total)) * channels;
    step.input_frames = static_cast<long>(std::min(remaining, wanted));
    step.data_out = out + static_cast<std::size_t>(produced) * channels;
    step.output_frames = frames - produced;
    step.src_ratio = std::clamp(ratio, 1.0 / 256, 256.0);
    step.end_of_input = remaining == 0 ? 1 : 0;
    if (src_process(resampler, &step) != 0) {
      ended = true;
      break;
    }
    position += step.input_frames_used;
    produced += static_cast<int>(step.output_frames_gen);
    if (step.end_of_input != 0 && step.output_frames_gen == 0) {
      ended = true;
      break;
    }
  }
  heard += produced / std::clamp(ratio, 1.0 / 256, 256.0);
  if (loop)
    while (heard >= static_cast<double>(total)) heard -= static_cast<double>(total);
  heard = std::min(heard, static_cast<double>(total));
  return finish();
}

}  // namespace Engine::detail
