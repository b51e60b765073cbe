// Test helpers of the music tests: tracks, containers and stingers made in code, and a fixture that registers them as a bank.
#pragma once

#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicSwitchContainer.h"
#include "audio/engine/MusicTrack.h"
#include "audio/engine/MusicTransportComponent.h"
#include "tests/audio/PlaybackFixtures.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace MusicFixtures {

using namespace PlaybackFixtures;

// A marker-style track at `tempo` in 4/4 with `pickupBeats` of pick-up, exit at `exitBar`, `tailBeats` after
// the exit; its clip is a constant tone of the whole length.
inline std::shared_ptr<Tonalis::Configs::MusicTrack> Track(const std::string& name, int exitBar, float pickupBeats = 0,
                                                           float tailBeats = 1, std::uint8_t loopCount = 0, float tempo = 120,
                                                           float level = 0.5f) {
  auto track = Config<Tonalis::Configs::MusicTrack>(name);
  track->Markers.front().Tempo = tempo;
  track->PickupBeats = pickupBeats;
  track->ExitPosition = {exitBar, 0};
  track->LoopCount = loopCount;
  const double beat = 60.0 / tempo * 48000;
  const auto frames = static_cast<std::int64_t>(beat * (pickupBeats + 4.0 * exitBar + tailBeats));
  track->Clip = Tone(name + ".wav", frames, level);
  return track;
}

// A mono 48 kHz clip of `frames` samples, silent but for clicks of 100 samples at `level` every `every`
// samples from `first` on.
inline std::shared_ptr<Engine::AudioClip> Clicks(const std::string& name, std::int64_t frames, std::int64_t every,
                                                 std::int64_t first = 0, float level = 0.5f) {
  std::vector<std::int16_t> data(static_cast<std::size_t>(frames), 0);
  const auto value = static_cast<std::int16_t>(std::lround(level * 32767));
  for (std::int64_t at = first; at < frames; at += every)
    for (std::int64_t i = at; i < std::min(frames, at + 100); ++i) data[static_cast<std::size_t>(i)] = value;
  return std::make_shared<Engine::AudioClip>(name, 1, 48000, frames, std::move(data));
}

// Sample frame of the first sound in the last rendered block, or -1 when it is silent.
inline int FirstSound() {
  const auto block = Engine::AudioRender::LastBlock();
  for (std::size_t i = 0; i < block.size(); ++i)
    if (std::fabs(block[i]) > 1e-4f) return static_cast<int>(i / Engine::AudioRender::kChannels);
  return -1;
}

template <class T>
std::shared_ptr<T> Container(const std::string& name, std::vector<std::shared_ptr<Tonalis::Configs::MusicContainer>> children) {
  auto container = Config<T>(name);
  container->ChildEvents = std::move(children);
  container->OnValidate();
  return container;
}

class MusicFixture : public PlaybackFixture {
 protected:
  static Tonalis::MusicTransportComponent& Transport() { return *Tonalis::MusicTransportComponent::Instance(); }
  static int Sample() { return Transport().CurrentSample(); }
  // Steps frames until `done` holds or `limit` frames passed; the frames stepped.
  template <class Done>
  static int FramesUntil(Done done, int limit = 2000) {
    int frames = 0;
    while (!done() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
};

}  // namespace MusicFixtures
