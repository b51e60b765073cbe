// Music sample arithmetic: loop and pick-up lengths, grid lengths, pitch-aware conversions, bar-and-beat forms.
#include "audio/engine/MusicTime.h"
#include "audio/engine/BarAndBeat.h"
#include "audio/engine/MusicMarker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Tonalis::BarAndBeat;
using Tonalis::BeatDuration;
using Tonalis::TransitionInterval;
using Tonalis::Configs::MusicMarker;
namespace MusicTime = Tonalis::MusicTime;

// The tempo counts quarter notes: at 120 a quarter-note beat lasts 0.5 s and an eighth-note beat
// 0.25 s. The beats per bar are narrowed to a byte.
MusicMarker Marker(int bar, float tempo, int beatsPerBar = 4, BeatDuration beat = BeatDuration::_4) {
  MusicMarker marker;
  marker.BarNumber = bar;
  marker.Tempo = tempo;
  marker.BeatsPerBar = static_cast<std::uint8_t>(beatsPerBar);
  marker.BeatDuration = beat;
  return marker;
}

TEST(MusicTimeTest, LoopDurationRunsFromTheFirstMarkerToTheExitPosition) {
  struct Case {
    const char* what;
    std::vector<MusicMarker> markers;
    BarAndBeat exit;
    int rate;
    int samples;
  };
  // At 120 and 48 kHz a beat is 24000 samples, so 8 bars of 4 make 768000 and two more beats
  // 816000. The tempo change gives 4 bars of 2 s and 2 bars of 4 s, 16 s in all. Sixteenths in 3/4
  // give 12 beats of 0.125 s, or 66150 samples at 44.1 kHz. Bars before the first marker do not
  // count.
  const Case cases[] = {
      {"one marker, 8 bars at 120", {Marker(0, 120)}, {8, 0}, 48000, 768000},
      {"tempo change on bar 4", {Marker(0, 120), Marker(4, 60)}, {6, 0}, 48000, 16 * 48000},
      {"exit beat adds half a bar", {Marker(0, 120)}, {8, 2}, 48000, 816000},
      {"eighth-note beats halve the bar", {Marker(0, 120, 4, BeatDuration::_8)}, {8, 0}, 48000, 384000},
      {"sixteenth-note beats in 3/4", {Marker(0, 120, 3, BeatDuration::_16)}, {4, 0}, 44100, 66150},
      {"grid that begins at bar 2", {Marker(2, 120)}, {4, 0}, 48000, 192000},
      {"no markers", {}, {8, 0}, 48000, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MusicTime::LoopDurationSamples(c.markers, c.exit, c.rate), c.samples) << c.what;
}

TEST(MusicTimeTest, PickUpIsFlooredBeatsOfTheFirstMarker) {
  const std::vector<MusicMarker> markers{Marker(0, 120), Marker(4, 60)};
  // The first marker sets the beat; the second, at tempo 60, would give 48000.
  EXPECT_EQ(MusicTime::PickUpLengthSamples(markers, 1, 48000), 24000);
  EXPECT_EQ(MusicTime::PickUpLengthSamples(markers, 1.5f, 48000), 36000);
  // 0.5 s x 44100 x 1/3 beat: floored, not rounded.
  EXPECT_EQ(MusicTime::PickUpLengthSamples(markers, 1.0f / 3, 44100), 7350);
  // Without markers there is no beat to measure, and the length is 0.
  EXPECT_EQ(MusicTime::PickUpLengthSamples({}, 1, 48000), 0);
  // A marker at 7 bpm has a beat of 8.571428... s: floored in float arithmetic.
  EXPECT_EQ(MusicTime::BeatSamples(Marker(0, 7), 48000), 411428);
}

TEST(MusicTimeTest, GridLengthFollowsTheInterval) {
  const int beat = 24000;
  // The last argument, 900000, is the same in each call, and only the exit cue may return it.
  EXPECT_EQ(MusicTime::GridLengthSamples(TransitionInterval::Immediate, {}, 4, beat, 900000), 0);
  EXPECT_EQ(MusicTime::GridLengthSamples(TransitionInterval::NextBeat, {}, 4, beat, 900000), beat);
  EXPECT_EQ(MusicTime::GridLengthSamples(TransitionInterval::NextBar, {}, 4, beat, 900000), 4 * beat);
  // Two bars of 4 beats and one more beat make 9 beats, or 216000 samples.
  EXPECT_EQ(MusicTime::GridLengthSamples(TransitionInterval::NextGrid, {2, 1}, 4, beat, 900000), 9 * beat);
  // An empty grid has length 0, so a caller that steps by this length has to handle 0 separately.
  EXPECT_EQ(MusicTime::GridLengthSamples(TransitionInterval::NextGrid, {0, 0}, 4, beat, 900000), 0);
  EXPECT_EQ(MusicTime::GridLengthSamples(TransitionInterval::ExitCue, {}, 4, beat, 900000), 900000);
}

TEST(MusicTimeTest, PitchZeroCountsAsOneInTimeConversions) {
  // Taking pitch 0 as 1 avoids a division by zero.
  EXPECT_FLOAT_EQ(MusicTime::SamplesToTime(48000, 0, 48000), 1.0f);
  EXPECT_EQ(MusicTime::TimeToSamples(1, 0, 48000), 48000);
  // Only the size of the pitch counts: 48000 samples at double speed last 0.5 s, forwards or
  // backwards.
  EXPECT_FLOAT_EQ(MusicTime::SamplesToTime(48000, -2, 48000), 0.5f);
  EXPECT_EQ(MusicTime::TimeToSamples(0.25f, 2, 48000), 24000);
  EXPECT_EQ(MusicTime::SecondsToSamples(1.0f / 3, 48000), 16000);
}

TEST(MusicTimeTest, BarAndBeatForms) {
  EXPECT_EQ(BarAndBeat::ToBarAndBeat(6, 4), (BarAndBeat{1, 2}));
  EXPECT_EQ(BarAndBeat::ToBarAndBeat(1.5f, 4), (BarAndBeat{0, 2}));  // rounded up
  EXPECT_EQ(BarAndBeat::ToBarAndBeat(4, 4), (BarAndBeat{1, 0}));
  struct Case {
    BarAndBeat value;
    BarAndBeat negative;
  };
  // Negation works on the total beats and keeps the beat part from going below zero: {1, 2} is 6
  // beats, and -6 is bar -2 plus 2 beats.
  for (const auto& c : {Case{{1, 2}, {-2, 2}}, Case{{2, 0}, {-2, 0}}, Case{{0, 2}, {-1, 2}}, Case{{0, 0}, {0, 0}}}) {
    // Negative changes its object, so it works on a copy and the failure message can still show
    // the original.
    BarAndBeat value = c.value;
    EXPECT_EQ(value.Negative(4), c.negative) << c.value.Bar << "," << c.value.Beat;
    EXPECT_EQ(value, c.negative);  // changed in place
  }
  EXPECT_EQ((BarAndBeat{1, 2}.ToBeats(4)), 6);
  EXPECT_FLOAT_EQ((BarAndBeat{1, 2}.ToBars(4)), 1.5f);
  // The bar is compared first and the beat only decides between equal bars.
  EXPECT_LT((BarAndBeat{0, 3}), (BarAndBeat{1, 0}));
  EXPECT_LT((BarAndBeat{1, 0}), (BarAndBeat{1, 1}));
  EXPECT_GE((BarAndBeat{-1, 3}), (BarAndBeat{-1, 2}));
  EXPECT_EQ((BarAndBeat{5, 3}).Hash(), 5 ^ 3);
}

// An eighth at tempo 90 lasts a third of a second and a bar of three lasts 1 s. The total runs
// from the marker's own bar 2 to bar 6: 4 bars, or 4 s.
TEST(MusicTimeTest, MarkerDurations) {
  const MusicMarker marker = Marker(2, 90, 3, BeatDuration::_8);
  EXPECT_FLOAT_EQ(marker.BeatDurationInSeconds(), 30.0f / 90);
  EXPECT_FLOAT_EQ(marker.BarDurationInSeconds(), 30.0f / 90 * 3);
  EXPECT_FLOAT_EQ(marker.TotalDurationInSeconds(6), 30.0f / 90 * 3 * 4);
}

}  // namespace
