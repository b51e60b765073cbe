// Test signals for the engine's audio: tone and click clips made at test time, levels measured on rendered blocks.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioRender.h"
#include "platform/engine/FrameDriver.h"

namespace TestSupport {

// A mono (or stereo, both channels alike) sine of `hz` at `amplitude`, `frames` long.
inline std::shared_ptr<Engine::AudioClip> ToneClip(double hz, float amplitude, std::int64_t frames,
                                                   int frequency = 48000, int channels = 1) {
  auto clip = Engine::AudioClip::Create("tone", frames, channels, frequency);
  std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
  for (std::int64_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[static_cast<std::size_t>(i) * channels + c] =
          amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / frequency));
  clip->SetData(samples, 0);
  return clip;
}

// A mono clip of constant `level` (a DC signal: gains read straight off the output).
inline std::shared_ptr<Engine::AudioClip> LevelClip(float level, std::int64_t frames, int frequency = 48000) {
  auto clip = Engine::AudioClip::Create("level", frames, 1, frequency);
  std::vector<float> samples(static_cast<std::size_t>(frames), level);
  clip->SetData(samples, 0);
  return clip;
}

// A mono clip whose sample i is (i + 1) / 2^20: the position of every sample can be read from the output.
inline std::shared_ptr<Engine::AudioClip> RampClip(std::int64_t frames) {
  auto clip = Engine::AudioClip::Create("ramp", frames, 1, 48000);
  std::vector<float> samples(static_cast<std::size_t>(frames));
  for (std::int64_t i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = static_cast<float>(i + 1) / 1048576.0f;
  clip->SetData(samples, 0);
  return clip;
}

// Runs `frames` frames of `seconds` and returns their blocks end to end (stereo interleaved).
inline std::vector<float> RenderFrames(int frames, double seconds = 1.0 / 60) {
  std::vector<float> all;
  for (int i = 0; i < frames; ++i) {
    Engine::FrameDriver::Step(seconds);
    auto block = Engine::AudioRender::LastBlock();
    all.insert(all.end(), block.begin(), block.end());
  }
  return all;
}

// Root mean square of one channel of a stereo interleaved buffer, from frame `skip` on.
inline double ChannelRms(std::span<const float> stereo, int channel, std::size_t skip = 0) {
  double sum = 0;
  std::size_t count = 0;
  for (std::size_t i = skip; 2 * i + 1 < stereo.size(); ++i, ++count) {
    const double v = stereo[2 * i + channel];
    sum += v * v;
  }
  return count > 0 ? std::sqrt(sum / count) : 0;
}

inline double Decibels(double ratio) { return 20 * std::log10(ratio); }

}  // namespace TestSupport
