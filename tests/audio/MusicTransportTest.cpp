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

// Plays short tracks through the music transport and steps the frame clock by hand, so that status
// changes, callbacks and play head positions can be pinned to a frame. A test registers its
// tracks, starts one with Play or SetMusicQueue, then advances with Frames or FramesUntil and
// reads Transport() and Sample(). The expected numbers rest on 1600 samples a frame at 48000
// samples a second: a beat takes 24000 samples unless a track sets its own tempo, and a bar of
// four beats 96000, or 60 frames. Checks between two steps see the same instant of the clock.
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
  // The play head must also start on the frame grid: a start offset that is not a whole number of
  // frames would pass the two difference checks above but fail here.
  EXPECT_EQ(samples.front() % kFrameSamples, 0) << samples.front();
}

TEST_F(MusicTransportTest, TrackPlayUsesTwoSourcesOnlyForMarkerLoops) {
  struct Case {
    const char* what;
    std::uint8_t loopCount;
    bool defaultStyle;
    int sources;
    bool nativeLoop;
  };
  // A loop count of 0 means endless. A marker loop with more than one pass needs a second source
  // because the next pass may begin while the last one still sounds, whereas a default style loop
  // repeats on one source.
  const Case cases[] = {
      {"one pass", 1, false, 1, false},
      {"endless marker loop", 0, false, 2, false},
      {"two marker passes", 2, false, 2, false},
      {"endless default loop", 0, true, 1, true},
      {"one default pass", 1, true, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto track = Track(std::string("T_") + c.what, 2, 0, 1, c.loopCount);
    track->UseDefaultLoopStyle = c.defaultStyle;
    Register({track});
    ASSERT_FALSE(track->Play(nullptr, 0, nullptr).empty());
    const auto& playing = Transport().PlayingInstances();
    ASSERT_EQ(playing.size(), 1u);
    auto* instance = playing.front().Get();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->_source2.Get() != nullptr ? 2 : 1, c.sources);
    EXPECT_EQ(instance->_source1->Loop(), c.nativeLoop);
    EXPECT_TRUE(instance->AudioSource->IsPlaying());
    // A single-source play that already plays is left alone.
    if (c.sources == 1) {
      Frames(3);
      const int at = instance->AudioSource->TimeSamples();
      // No frame is stepped between the two position reads, so a difference could only come from
      // Play restarting or seeking the source.
      instance->Play(0, 0);
      EXPECT_EQ(instance->AudioSource->TimeSamples(), at);
    }
    // The next case expects exactly one playing instance, so this one is stopped without a fade
    // and given a frame to be cleared away.
    Transport().Stop(0);
    Frames(1);
  }
}

TEST_F(MusicTransportTest, PickUpCountsNegativeBarsUntilTheLoopStarts) {
  auto track = Track("Pick", 8, 1.5f);
  Register({track});
  track->Play(nullptr, 0, nullptr);
  auto& t = Transport();
  EXPECT_EQ(t.PlayingStatus, PlayingStatus::PreEntry);
  // A pick-up of 1.5 beats starts 2.5 beats into the bar before the loop, which counts as beat 2
  // of bar -1. Beat 3 follows half a beat later, at sample 12000, and bar 0 begins at 36000.
  EXPECT_EQ(t.PlayHeadPosition, (BarAndBeat{-1, 2}));
  EXPECT_EQ(t.PickUpLengthSamples(), 36000);
  // The exit is measured from the start of the clip, so the pick-up is added to the 8 bars of
  // 96000 samples.
  EXPECT_EQ(t.ExitPositionSamples(), 768000 + 36000);
  FramesUntil([&] { return Sample() > 24000; });
  EXPECT_EQ(t.PlayHeadPosition, (BarAndBeat{-1, 3}));
  EXPECT_EQ(t.PlayingStatus, PlayingStatus::PreEntry);
  FramesUntil([&] { return t.PlayingStatus == PlayingStatus::Playing; });
  // The transport looks at the clock once a frame, so the change shows up to one frame late, while
  // BeatSample still holds the exact boundary of 36000.
  EXPECT_GT(Sample(), 36000);
  EXPECT_LE(Sample(), 36000 + kFrameSamples);
  EXPECT_EQ(t.PlayHeadPosition, (BarAndBeat{0, 0}));
  EXPECT_EQ(t.BeatSample(), 36000);
}

TEST_F(MusicTransportTest, BeatAdvancesAtMostOncePerFrame) {
  auto track = Track("Fast", 200, 0, 1, 0, 7200);  // a beat of 400 samples, four per frame
  Register({track});
  track->Play(nullptr, 0, nullptr);
  int beats = 0;
  Transport().BeatCallback = Core::CallBack0([&] { ++beats; });
  FramesUntil([&] { return beats > 0; });
  const int first = Transport().BeatSample();
  Frames(10);
  // The first beat plus one for each of the ten frames. The sample clock moves 16000 in that time
  // and the beat position only 4000, which is why the gap tested below keeps growing.
  EXPECT_EQ(beats, 11);
  EXPECT_EQ(Transport().BeatSample(), first + 10 * 400);
  EXPECT_GT(Sample() - Transport().BeatSample(), 2 * 400);  // the clock lags: one beat per frame
}

TEST_F(MusicTransportTest, LastPassEndsAfterItsExitAndTail) {
  auto track = Track("Once", 2, 1, 2, 1);
  Register({track});
  auto& t = Transport();
  int stops = 0, exits = 0;
  t.StopCallback = Core::CallBack0([&] { ++stops; });
  t.ExitCallback = Core::CallBack0([&] { ++exits; });
  track->Play(nullptr, 0, nullptr);
  // The pick-up is one beat and the loop two bars, which puts the exit at sample 216000.
  const int pickUp = 24000, exit = 24000 + 192000;
  FramesUntil([&] { return t.PlayingStatus == PlayingStatus::PendingPostExit; });
  // The pending status comes one pick-up length before the exit, at 192000, the point where a
  // following pass would have to start for its loop to begin exactly on the exit.
  EXPECT_GT(Sample(), exit - pickUp);
  EXPECT_LE(Sample(), exit - pickUp + kFrameSamples);
  FramesUntil([&] { return t.PlayingStatus == PlayingStatus::PostExit; });
  EXPECT_GT(Sample(), exit);
  EXPECT_EQ(exits, 1);
  // The tail of two beats (1 s) plays out, then the music stops and resets.
  const int frames = FramesUntil([&] { return t.PlayingStatus == PlayingStatus::Idle; });
  // Two beats are 48000 samples, or 30 frames of 1600. The margin covers changes that are noticed
  // only at the next frame.
  EXPECT_NEAR(frames, 30, 2);
  EXPECT_EQ(stops, 1);
  Frames(1);
  EXPECT_FALSE(Tonalis::EmitterManager::HasMusicInstances());
}

TEST_F(MusicTransportTest, EndlessMarkerLoopRestartsOverTheTail) {
  auto track = Track("Loop", 1, 1, 1, 0);
  Register({track});
  auto& t = Transport();
  int loops = 0;
  t.LoopCallback = Core::CallBack0([&] { ++loops; });
  track->Play(nullptr, 0, nullptr);
  // Pick-up 24000, loop 96000: a pass every 96000 samples (60 frames).
  Frames(200);
  // 200 frames cover 320000 samples, enough for the first pass and three restarts 96000 samples
  // apart. A fifth pass is still far off, so a frame of delay does not alter the count.
  EXPECT_EQ(loops, 4);
  EXPECT_NE(t.PlayingStatus, PlayingStatus::PendingPostExit);
  auto* instance = t.PlayingInstances().front().Get();
  ASSERT_NE(instance, nullptr);
  // Passes take turns on the two sources, so either one may be sounding at this moment.
  EXPECT_TRUE(instance->_source1->IsPlaying() || instance->_source2->IsPlaying());
}

TEST_F(MusicTransportTest, DefaultStyleTrackPlaysItsPassesThenStops) {
  auto track = Track("Native", 1, 0, 0, 3);  // one bar: 96000 samples, 60 frames
  track->UseDefaultLoopStyle = true;
  Register({track});
  auto& t = Transport();
  int loops = 0;
  t.LoopCallback = Core::CallBack0([&] { ++loops; });
  track->Play(nullptr, 0, nullptr);
  const int frames = FramesUntil([&] { return t.PlayingStatus == PlayingStatus::Idle; });
  EXPECT_EQ(loops, 3);  // the start and two wraps
  EXPECT_NEAR(frames, 180, 2);
}

TEST_F(MusicTransportTest, StopResetsAtOnceOrAfterItsFade) {
  auto track = Track("Stopper", 8);
  Register({track});
  auto& t = Transport();
  int stops = 0;
  t.StopCallback = Core::CallBack0([&] { ++stops; });
  t.Stop(0);
  EXPECT_EQ(stops, 0);  // idle: nothing
  track->Play(nullptr, 0, nullptr);
  Frames(2);
  t.Stop(0);
  EXPECT_EQ(t.PlayingStatus, PlayingStatus::Idle);
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(t.CurrentEvent, nullptr);
  track->Play(nullptr, 0, nullptr);
  Frames(2);
  // Half a second is 15 frames: the check after 10 frames falls inside the fade, the one after 20
  // lies past it.
  t.Stop(0.5f);
  EXPECT_EQ(t.PlayingStatus, PlayingStatus::Stopping);
  Frames(10);
  EXPECT_EQ(t.PlayingStatus, PlayingStatus::Stopping);
  Frames(10);
  EXPECT_EQ(t.PlayingStatus, PlayingStatus::Idle);
  EXPECT_EQ(stops, 2);
}

TEST_F(MusicTransportTest, RepeatedRequestStartsNothingUnlessFadingOut) {
  auto track = Track("Again", 8);
  Register({track});
  auto& t = Transport();
  EXPECT_EQ(track->Play(nullptr, 0, nullptr), "Again");
  Frames(2);
  EXPECT_EQ(t.SetMusicQueue(track, 0), "");
  EXPECT_EQ(t.PlayingInstances().size(), 1u);
  // The fade lasts 30 frames. The new request arrives before the first of them, so it has to bring
  // the status back to Playing and call off the reset due at the end of the fade.
  t.Stop(1);
  EXPECT_EQ(t.SetMusicQueue(track, 0), "Again");
  EXPECT_EQ(t.PlayingStatus, PlayingStatus::Playing);
  EXPECT_EQ(t.TransitioningStatus, Tonalis::TransitioningStatus::PendingTransition);
  Frames(60);  // past the cancelled reset
  EXPECT_NE(t.PlayingStatus, PlayingStatus::Idle);
}

// A random container without a new draw on looping used to leave its piece playing on with the status
// stuck at Playing; the piece now plays out its exit and ends, and the next request starts normally.
TEST_F(MusicTransportTest, RandomContainerWithoutRedrawEndsItsPiece) {
  auto random = Container<Tonalis::Configs::MusicRandomContainer>("Dice", {Track("Face", 1, 0, 1, 0)});
  auto next = Track("Next", 4);
  Register({random, next});
  auto& t = Transport();
  random->Play(nullptr, 0, nullptr);
  // The face has an endless loop count, yet it must end after one bar and a tail of one beat,
  // 120000 samples or 75 frames.
  FramesUntil([&] { return t.PlayingStatus == PlayingStatus::Idle; }, 400);
  EXPECT_EQ(t.PlayingStatus, PlayingStatus::Idle);
  Frames(1);
  EXPECT_FALSE(Tonalis::EmitterManager::HasMusicInstances());
  EXPECT_EQ(next->Play(nullptr, 0, nullptr), "Next");
  Frames(5);
  EXPECT_GT(Sample(), 0);
  EXPECT_EQ(t.ActiveTracks.front(), next);
}

TEST_F(MusicTransportTest, MusicSwitchedOffRefusesRequests) {
  auto track = Track("Muted", 2);
  Register({track});
  Tonalis::AudioManager::SetMusicEnabled(false);
  EXPECT_EQ(Transport().SetMusicQueue(track, 0), "");
  EXPECT_EQ(Transport().PlayingStatus, PlayingStatus::Idle);
  // The switch is static and outlives this test's transport. The checks above are EXPECTs, which
  // do not leave the test on failure, so this line still runs and music is on again afterwards.
  Tonalis::AudioManager::SetMusicEnabled(true);
}

TEST_F(MusicTransportTest, RandomContainerRedrawsAtTheLoopPoint) {
  auto heads = Track("Heads", 1), tails = Track("Tails", 1);
  auto coin = Container<Tonalis::Configs::MusicRandomContainer>("Coin", {heads, tails});
  coin->RandomOnLoop = true;
  Register({coin});
  auto& t = Transport();
  ASSERT_FALSE(coin->Play(nullptr, 0, nullptr).empty());
  // Kept as a copy, because the list of active tracks changes at the redraw and a reference into
  // it would not keep the old piece.
  const auto first = t.ActiveTracks.front();
  // One bar (60 frames) to the loop point, then the default rules: exit at once, entry a second later.
  const int frames = FramesUntil([&] { return !t.ActiveTracks.empty() && t.ActiveTracks.front() != first; }, 200);
  EXPECT_NEAR(frames, 60 + 30, 3);
  EXPECT_EQ(t.CurrentEvent, coin);
  EXPECT_NE(t.PlayingStatus, PlayingStatus::Stopping);
  EXPECT_FALSE(t.PlayingInstances().empty());
}

}  // namespace
