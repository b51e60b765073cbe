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
