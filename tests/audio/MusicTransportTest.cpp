// The music transport: start, clock, loops around pick-up and exit, stop and reset, on the manual frame clock.
#include "audio/engine/MusicTransportComponent.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/EmitterManager.h"
#include "platform/engine/LogConsole.h"
#include "tests/audio/MusicFixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace MusicFixtures;
using Tonalis::BarAndBeat;
using Tonalis::PlayingStatus;
using Tonalis::Configs::MusicTrack;

class MusicTransportTest : public MusicFixture {};

TEST_F(MusicTransportTest, PlayHeadAdvancesOneFrameOfSamplesPerFrame) {
  auto track = Track("Music_A", 8);
  Register({track});
  EXPECT_EQ(track->Play(nullptr, 0, nullptr), "Music_A");
  EXPECT_EQ(Transport().PlayingStatus, PlayingStatus::Playing);
  std::vector<int> samples;
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    samples.push_back(Sample());
  }
  EXPECT_EQ(samples[1] - samples[0], kFrameSamples);
  EXPECT_EQ(samples[2] - samples[1], kFrameSamples);
  EXPECT_EQ(samples.front() % kFrameSamples, 0) << samples.front();
}

}  // namespace
