// Transitions between pieces, transition segments, sequence steps, switch cross-fades and stingers on the transport.
#include "audio/engine/MusicTransportComponent.h"
#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioSwitch.h"
#include "tests/audio/MusicFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace MusicFixtures;
using Tonalis::PlayingStatus;
using Tonalis::SequencingStatus;
using Tonalis::TransitionInterval;
using Tonalis::TransitioningStatus;
using Tonalis::Configs::MusicContainer;
using Tonalis::Configs::MusicSequenceContainer;
using Tonalis::Configs::MusicStinger;
using Tonalis::Configs::MusicTrack;
using Tonalis::Configs::TransitionEntryData;
using Tonalis::Configs::TransitionExitData;

class MusicTransitionsTest : public MusicFixture {
 protected:
  static void ExitRule(MusicContainer& node, TransitionInterval interval, float fadeOut = 0, float offset = 0,
                       Tonalis::BarAndBeat grid = {}) {
    auto& rule = node.TransitionExitConditions->front();
    rule.Interval = interval;
    rule.FadeOutTime = fadeOut;
    rule.ExitOffset = offset;
    rule.GridLength = grid;
  }
  static void EntryRule(MusicContainer& node, float offset = 0, float fadeIn = 0, const std::string& segment = {}) {
    auto& rule = node.TransitionEntryConditions->front();
    rule.EntryOffset = offset;
    rule.FadeInTime = fadeIn;
    rule.TransitionSegment.Name = segment;
  }
  static bool Plays(const std::shared_ptr<MusicTrack>& track) {
    const auto& tracks = Transport().ActiveTracks;
    return !tracks.empty() && tracks.front() == track && !Transport().PlayingInstances().empty();
  }
};

TEST_F(MusicTransitionsTest, RulesArePickedPerDestinationAndSource) {
  auto a = Track("A", 8), b = Track("B", 8), c = Track("C", 8);
  TransitionExitData toB;
  toB.Target.Name = "B";
  toB.Interval = TransitionInterval::NextBar;
  TransitionExitData any;
  any.Interval = TransitionInterval::NextBeat;
  *a->TransitionExitConditions = {any, toB};
  TransitionEntryData fromA;
  fromA.Source.Name = "A";
  fromA.FadeInTime = 0.25f;
  TransitionEntryData fromAny;
  fromAny.FadeInTime = 2;
  *b->TransitionEntryConditions = {fromA, fromAny};
  TransitionEntryData onlyFromB;
  onlyFromB.Source.Name = "B";
  *c->TransitionEntryConditions = {onlyFromB};
  Register({a, b, c});
  auto& t = Transport();

  // From silence: the default exit rule, the entry rule with an empty source (the default one for C).
  b->Play(nullptr, 0, nullptr);
  EXPECT_EQ(t.CurrentExitRule()->Interval, TransitionInterval::Immediate);
  EXPECT_FLOAT_EQ(t.CurrentExitRule()->FadeOutTime, 1);
  EXPECT_FLOAT_EQ(t.CurrentEntryRule()->FadeInTime, 2);
  t.Stop(0);
  c->Play(nullptr, 0, nullptr);
  EXPECT_FLOAT_EQ(t.CurrentEntryRule()->EntryOffset, 1);
  t.Stop(0);

  a->Play(nullptr, 0, nullptr);
  Frames(2);
  EXPECT_EQ(t.SetMusicQueue(b, 0), "B");
  EXPECT_EQ(t.CurrentExitRule()->Interval, TransitionInterval::NextBar);
  EXPECT_FLOAT_EQ(t.CurrentEntryRule()->FadeInTime, 0.25f);
  EXPECT_EQ(t.SetMusicQueue(c, 0), "C");
  EXPECT_EQ(t.CurrentExitRule()->Interval, TransitionInterval::NextBeat);
  EXPECT_TRUE(t.CurrentEntryRule()->Source.Name.empty());  // none for A: the default
}

TEST_F(MusicTransitionsTest, ImmediateWithNegativeOffsetsExitsAndEntersNow) {
  auto a = Track("A", 8), b = Track("B", 8);
  ExitRule(*a, TransitionInterval::Immediate, 0, -2);
  EntryRule(*b, -3);
  Register({a, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(10);
  const int now = Sample();
  t.SetMusicQueue(b, 0);
  EXPECT_EQ(t.TransitionExitSample, now);
  EXPECT_EQ(t.TransitionEnterSample, now);
  Frames(1);
  EXPECT_EQ(t.TransitioningStatus, TransitioningStatus::Transitioning);  // exit first, entry after zero time
  EXPECT_EQ(t.CurrentEvent, b);
  FramesUntil([&] { return Plays(b); }, 3);
  EXPECT_TRUE(Plays(b));
  EXPECT_EQ(t.TransitioningStatus, TransitioningStatus::None);
}

TEST_F(MusicTransitionsTest, NextBarInThePastMovesOnByWholeBars) {
  auto a = Track("A", 8), b = Track("B", 8);
  ExitRule(*a, TransitionInterval::NextBar);
  EntryRule(*b, 0);
  Register({a, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(200);  // 320000 samples: the grid still stands at 0 under the first (Immediate) rule
  t.SetMusicQueue(b, 0);
  EXPECT_EQ(t.TransitionEnterSample, 4 * 96000);
  EXPECT_EQ(t.TransitionExitSample, 4 * 96000);
}

TEST_F(MusicTransitionsTest, EntryFirstKeepsTheOldMusicUntilItsExitSample) {
  auto a = Track("A", 8), b = Track("B", 8);
  ExitRule(*a, TransitionInterval::Immediate, 0.5f, 1);
  EntryRule(*b, 0);
  Register({a, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(5);
  t.SetMusicQueue(b, 0);
  Frames(1);
  EXPECT_TRUE(Plays(b));
  EXPECT_EQ(t.TransitioningStatus, TransitioningStatus::Transitioning);
  ASSERT_FALSE(t.ExitingInstances().empty());
  auto old = t.ExitingInstances().front();
  Frames(25);
  EXPECT_NE(old.Get(), nullptr);  // still sounding, a second after the entry
  EXPECT_FLOAT_EQ(old->AudioSource->Volume(), 1);
  FramesUntil([&] { return old.Get() == nullptr; }, 40);
  EXPECT_EQ(old.Get(), nullptr);  // faded out over half a second, then gone
  EXPECT_TRUE(Plays(b));
  EXPECT_EQ(t.CurrentEvent, b);
  FramesUntil([&] { return t.TransitioningStatus == TransitioningStatus::None; }, 40);
  EXPECT_EQ(t.TransitioningStatus, TransitioningStatus::None);
}

// A grid of zero samples used to step the transition samples forward for ever; they are now taken as
// computed and the transition happens at once.
TEST_F(MusicTransitionsTest, ZeroGridTransitionDoesNotLoopForEver) {
  auto a = Track("A", 8), b = Track("B", 8);
  ExitRule(*a, TransitionInterval::NextGrid, 0, 0, {0, 0});
  EntryRule(*b, 0);
  Register({a, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(20);
  EXPECT_EQ(t.SetMusicQueue(b, 0), "B");
  EXPECT_EQ(t.TransitionEnterSample, t.TransitionGridSample());
  FramesUntil([&] { return Plays(b); }, 5);
  EXPECT_TRUE(Plays(b));
}

TEST_F(MusicTransitionsTest, NextBarTransitionSoundsInTheFirstFrameAfterTheBarLine) {
  auto a = Track("Silent", 8, 0, 4, 0, 120, 0);
  auto b = Track("Clicks", 8);
  b->Clip = Clicks("Clicks.wav", 48000 * 20, 24000);
  ExitRule(*a, TransitionInterval::NextBar);
  EntryRule(*b, 0);
  Register({a, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(40);
  t.SetMusicQueue(b, 0);
  const int barLine = t.TransitionExitSample;
  ASSERT_EQ(barLine, 96000);
  // Frame k renders the piece's samples [(k - 1) x 1600, k x 1600) from its start before frame 1.
  int frame = 40, onset = -1;
  while (onset < 0 && frame < 120) {
    Frames(1);
    ++frame;
    if (const int at = FirstSound(); at >= 0) onset = (frame - 1) * kFrameSamples + at;
  }
  ASSERT_GE(onset, 0);
  EXPECT_GE(onset, barLine);
  EXPECT_LE(onset - barLine, kFrameSamples);
}

TEST_F(MusicTransitionsTest, EntryAndExitFadesOverlap) {
  auto a = Track("Outgoing", 8, 0, 4, 0, 120, 0.5f);
  auto b = Track("Incoming", 8, 0, 4, 0, 120, 0.5f);
  b->Pan = 0;
  ExitRule(*a, TransitionInterval::Immediate, 1, 0.5f);
  EntryRule(*b, 0, 1);
  Register({a, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(5);
  t.SetMusicQueue(b, 0);
  Frames(1);
  ASSERT_TRUE(Plays(b));
  auto in = t.PlayingInstances().front();
  auto out = t.ExitingInstances().front();
  std::vector<float> ins, outs;
  for (int i = 0; i < 45 && out.Get() != nullptr; ++i) {
    Frames(1);
    ins.push_back(in->AudioSource->Volume());
    if (auto* o = out.Get()) outs.push_back(o->AudioSource->Volume());
  }
  // For the first half second only the entry fades (in); then both fade at once: one up, one down.
  ASSERT_GE(outs.size(), 30u);
  EXPECT_FLOAT_EQ(outs[10], 1);
  EXPECT_GT(ins[10], ins[2]);
  EXPECT_LT(outs[25], outs[18]);
  EXPECT_GT(ins[25], ins[18]);
  EXPECT_LT(ins[25], 1);
}

// A transition segment followed by the requested music: the step used to be timed against the outgoing
// music's exit position, so the requested music waited far beyond the segment. It now enters at the
// segment's own exit; a segment's own segment is not followed.
TEST_F(MusicTransitionsTest, SegmentThenRequestedMusicEntersAtTheSegmentsExit) {
  auto a = Track("Long", 16);
  auto segment = Track("Bridge", 1, 0, 1, 1);
  auto deeper = Track("Deeper", 1);
  auto b = Track("Arrival", 8);
  ExitRule(*a, TransitionInterval::Immediate);
  EntryRule(*b, 0, 0, "Bridge");
  EntryRule(*segment, 0, 0, "Deeper");
  Register({a, segment, deeper, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(10);
  EXPECT_EQ(t.SetMusicQueue(b, 0), "Arrival");
  FramesUntil([&] { return Plays(segment); }, 5);
  ASSERT_TRUE(Plays(segment));
  EXPECT_EQ(t.SequencingStatus, SequencingStatus::PendingSequence);
  EXPECT_EQ(t.SequenceEnterSample, 96000);
  bool deeperPlayed = false;
  const int frames = FramesUntil([&] {
    deeperPlayed = deeperPlayed || Plays(deeper);
    return Plays(b);
  }, 200);
  EXPECT_TRUE(Plays(b));
  EXPECT_NEAR(frames, 60, 2);  // one bar of the segment
  EXPECT_FALSE(deeperPlayed);
}

TEST_F(MusicTransitionsTest, SequenceOfThreePlaysEachStepAtThePreviousExit) {
  const int beat = 24000;
  std::vector<std::shared_ptr<MusicContainer>> steps;
  for (int i = 0; i < 3; ++i) {
    auto step = Track("Step" + std::to_string(i), 1, 1, 2, 1);  // pick-up 1 beat, 1 bar, tail 2 beats
    // Clicks on the downbeat of the bar only: the step's pick-up is silent.
    step->Clip = Clicks("Step" + std::to_string(i) + ".wav", beat * 7, beat * 100, beat);
    steps.push_back(step);
  }
  auto sequence = Container<MusicSequenceContainer>("Sequence", steps);
  Register({sequence});
  auto& t = Transport();
  EXPECT_EQ(sequence->Play(nullptr, 0, nullptr), "Step0");
  // Global sample of each downbeat: step 0 at 1 beat; each next step enters where the previous one's
  // pick-up-aligned exit lies (its exit minus the next pick-up), so downbeats are one bar apart.
  std::vector<int> onsets;
  std::vector<std::string> order;
  for (int frame = 1; frame <= 400 && onsets.size() < 3; ++frame) {
    Frames(1);
    if (!t.ActiveTracks.empty() && (order.empty() || order.back() != t.ActiveTracks.front()->Name()))
      order.push_back(t.ActiveTracks.front()->Name());
    if (const int at = FirstSound(); at >= 0) {
      const int global = (frame - 1) * kFrameSamples + at;
      if (onsets.empty() || global - onsets.back() > beat) onsets.push_back(global);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Step0", "Step1", "Step2"}));
  ASSERT_EQ(onsets.size(), 3u);
  EXPECT_EQ(onsets[0], beat);
  for (int i = 1; i < 3; ++i) {
    const int due = beat + i * 4 * beat;
    EXPECT_GE(onsets[i], due) << i;
    EXPECT_LE(onsets[i] - due, kFrameSamples) << i;
  }
}

TEST_F(MusicTransitionsTest, StingersFollowTheBeatAndTheKey) {
  auto track = Track("Bed", 8, 0, 4, 0, 120, 0);
  track->Markers.front().KeyCenter = Tonalis::Configs::MusicKey::D;
  auto stinger = Config<MusicStinger>("Hit");
  stinger->TriggerSync = TransitionInterval::NextBeat;
  stinger->KeyAssignments.front().Keys = Tonalis::Configs::MusicKey::D;
  stinger->KeyAssignments.front().Clip = Clicks("Hit.wav", 4800, 48000);
  Register({track, stinger});
  auto& t = Transport();
  track->Play(nullptr, 0, nullptr);
  Frames(20);  // 32000 samples: the last beat passed is at 24000
  EXPECT_EQ(stinger->Play(nullptr, 0, nullptr), "Hit");
  EXPECT_EQ(t.TriggerStingerSample(), 48000);
  int frame = 20, onset = -1;
  while (onset < 0 && frame < 60) {
    Frames(1);
    ++frame;
    if (const int at = FirstSound(); at >= 0) onset = (frame - 1) * kFrameSamples + at;
  }
  EXPECT_GE(onset, 48000);
  EXPECT_LE(onset - 48000, kFrameSamples);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Name: Hit\tTrigger: Code\tGameObject: Music Transport\tMessage: D"), 1);

  // Another key: nothing sounds, the play is still logged.
  stinger->KeyAssignments.front().Keys = Tonalis::Configs::MusicKey::E;
  stinger->TriggerSync = TransitionInterval::Immediate;
  Frames(5);
  stinger->Play(nullptr, 0, nullptr);
  Frames(1);
  EXPECT_EQ(FirstSound(), -1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Name: Hit\tTrigger: Code\tGameObject: Music Transport\tMessage: D"), 2);

  // Grid and exit-cue stingers are remembered but never scheduled.
  for (auto sync : {TransitionInterval::NextGrid, TransitionInterval::ExitCue}) {
    stinger->TriggerSync = sync;
    t.QueueStinger(*stinger);
    EXPECT_EQ(t.TriggerStingerSample(), 0);
  }
}

// A next-beat or next-bar stinger without a beat to count on (no music) used to step its trigger forward
// for ever; it is now dropped with a warning.
TEST_F(MusicTransitionsTest, StingerWithoutABeatIsDroppedWithAWarning) {
  auto stinger = Config<MusicStinger>("Lonely");
  stinger->KeyAssignments.front().Clip = Clicks("Lonely.wav", 4800, 48000);
  Register({stinger});
  auto& t = Transport();
  for (auto sync : {TransitionInterval::NextBeat, TransitionInterval::NextBar}) {
    stinger->TriggerSync = sync;
    t.QueueStinger(*stinger);
    EXPECT_EQ(t.TriggerStingerSample(), 0);
  }
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Stinger won't play without a beat"), 2);
  stinger->TriggerSync = TransitionInterval::Immediate;
  t.QueueStinger(*stinger);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Stinger won't play without music"), 1);
}

TEST_F(MusicTransitionsTest, SwitchChangeCrossFadesTheCurrentSwitchContainer) {
  auto calm = Track("Calm", 8), fight = Track("Fight", 8);
  auto group = Config<Tonalis::Configs::AudioSwitch>("Mood");
  group->SwitchNames = {"calm", "fight"};
  group->DefaultSwitch = "calm";
  auto music = Config<Tonalis::Configs::MusicSwitchContainer>("MoodMusic");
  music->AudioSwitchReference.Name = "Mood";
  music->SwitchEventMappings = {{"calm", calm}, {"fight", fight}};
  music->SwitchImmediately = true;
  music->CrossFadeTime = 0.5f;
  music->OnValidate();
  Register({music}, {group});
  auto& t = Transport();
  EXPECT_EQ(music->Play(nullptr, 0, nullptr), "Calm");
  Frames(10);
  auto old = t.PlayingInstances().front();
  group->SetSwitchGlobal("fight");
  EXPECT_EQ(t.SwitchingStatus, Tonalis::SwitchingStatus::SwitchCrossFading);
  EXPECT_TRUE(Plays(fight));
  Frames(5);
  EXPECT_NE(old.Get(), nullptr);  // fading out
  FramesUntil([&] { return old.Get() == nullptr; }, 30);
  EXPECT_EQ(old.Get(), nullptr);
  FramesUntil([&] { return t.SwitchingStatus == Tonalis::SwitchingStatus::None; }, 30);
  EXPECT_EQ(t.SwitchingStatus, Tonalis::SwitchingStatus::None);
}

TEST_F(MusicTransitionsTest, PauseMuteAndSettersLeaveTheExitingMusicAlone) {
  auto a = Track("A", 8), b = Track("B", 8);
  ExitRule(*a, TransitionInterval::Immediate, 0.5f, 2);
  EntryRule(*b, 0);
  Register({a, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(3);
  t.SetMusicQueue(b, 0);
  Frames(1);
  ASSERT_TRUE(Plays(b));
  auto* leaving = t.ExitingInstances().front()->AudioSource.Get();
  auto* entering = t.PlayingInstances().front()->AudioSource.Get();
  t.Mute(0);
  t.SetVolume(0.25f);
  EXPECT_TRUE(entering->Mute());
  EXPECT_FLOAT_EQ(entering->Volume(), 0.25f);
  EXPECT_FALSE(leaving->Mute());
  EXPECT_FLOAT_EQ(leaving->Volume(), 1);
  t.Pause(0);
  EXPECT_TRUE(entering->IsPaused());
  EXPECT_FALSE(leaving->IsPaused());
}

TEST_F(MusicTransitionsTest, SwitchChangeOfANestedSwitchContainerDoesNothing) {
  auto calm = Track("Calm", 8), fight = Track("Fight", 8), drums = Track("Drums", 8);
  auto group = Config<Tonalis::Configs::AudioSwitch>("Mood");
  group->SwitchNames = {"calm", "fight"};
  group->DefaultSwitch = "calm";
  auto mood = Config<Tonalis::Configs::MusicSwitchContainer>("Mood Music");
  mood->AudioSwitchReference.Name = "Mood";
  mood->SwitchEventMappings = {{"calm", calm}, {"fight", fight}};
  mood->SwitchImmediately = true;
  mood->OnValidate();
  auto layer = Container<Tonalis::Configs::MusicLayerContainer>("Band", {drums, mood});
  Register({layer}, {group});
  auto& t = Transport();
  layer->Play(nullptr, 0, nullptr);
  Frames(3);
  ASSERT_EQ(t.ActiveTracks.size(), 2u);
  auto before = t.PlayingInstances();
  group->SetSwitchGlobal("fight");
  EXPECT_EQ(t.SwitchingStatus, Tonalis::SwitchingStatus::None);
  EXPECT_EQ(t.PlayingInstances(), before);
  EXPECT_EQ(t.ActiveTracks[1], calm);
}

TEST_F(MusicTransitionsTest, StingerTriggerOutlivesTheResetAndPlaysInTheNextMusic) {
  auto first = Track("First", 8, 0, 4, 0, 120, 0), second = Track("Second", 8, 0, 4, 0, 120, 0);
  auto stinger = Config<MusicStinger>("Late");
  stinger->TriggerSync = TransitionInterval::NextBar;
  stinger->KeyAssignments.front().Clip = Clicks("Late.wav", 4800, 48000);
  Register({first, second, stinger});
  auto& t = Transport();
  first->Play(nullptr, 0, nullptr);
  Frames(10);
  t.QueueStinger(*stinger);
  const int trigger = t.TriggerStingerSample();
  EXPECT_EQ(trigger, 96000);
  t.Stop(0);
  EXPECT_EQ(t.TriggerStingerSample(), trigger);
  second->Play(nullptr, 0, nullptr);
  const int frames = FramesUntil([&] { return t.TriggerStingerSample() == 0; }, 100);
  EXPECT_EQ(frames, 96000 / kFrameSamples + 1);
  Frames(1);
  EXPECT_GE(FirstSound(), 0);
}

// An endless marker loop used to start its next pass at the loop point with an exit-cue transition
// pending, so the play head restarted and never reached the exit cue; the pending transition now takes
// the place of the next pass.
TEST_F(MusicTransitionsTest, ExitCueTransitionLeavesAnEndlessLoopAtItsExit) {
  auto a = Track("Endless", 2, 1, 4, 0), b = Track("After", 8);
  ExitRule(*a, TransitionInterval::ExitCue);
  EntryRule(*b, 0);
  Register({a, b});
  auto& t = Transport();
  a->Play(nullptr, 0, nullptr);
  Frames(10);
  t.SetMusicQueue(b, 0);
  EXPECT_EQ(t.TransitionExitSample, 24000 + 192000);
  const int frames = FramesUntil([&] { return t.TransitioningStatus != TransitioningStatus::PendingTransition; }, 400);
  EXPECT_EQ(frames, (24000 + 192000) / kFrameSamples - 10);
  FramesUntil([&] { return Plays(b); }, 3);
  EXPECT_TRUE(Plays(b));
}

}  // namespace
