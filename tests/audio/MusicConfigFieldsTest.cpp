// Music nodes read from stored fields: a track's grid and rules, containers' choices, switch mappings and stinger keys.
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicSwitchContainer.h"
#include "audio/engine/MusicTrack.h"
#include "audio/engine/TnAssetLoader.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/SettingsAsset.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using namespace Tonalis;
using nlohmann::json;

// Configs are built here the way stored assets are: a type name, a JSON object of fields and a
// list of referenced assets, in which {"$ref", n} picks entry n.
class MusicConfigFieldsTest : public TestSupport::EngineFixture {
 protected:
  template <class T>
  std::shared_ptr<T> Made(const std::string& type, json fields, std::vector<std::shared_ptr<Engine::Asset>> references = {}) {
    // The types are registered before Create so that it can find them by name. This happens on
    // every call, so registering again must do no harm.
    TnAssetLoader::RegisterConfigTypes();
    auto made = Engine::SettingsAsset::Create(type);
    if (made == nullptr) return nullptr;
    made->Assign(type, std::move(fields), std::move(references));
    // The result is also null when the created asset is not a T, so a wrong type name in a test
    // shows up as a null pointer.
    return std::dynamic_pointer_cast<T>(made);
  }
};

TEST_F(MusicConfigFieldsTest, TrackReadsItsGridLoopAndRules) {
  auto audio = std::make_shared<Engine::AudioClip>("loop", 1, 44100, 10, std::vector<std::int16_t>(10, 0));
  auto track = Made<Configs::MusicTrack>(
      "MusicTrack",
      {{"Clip", {{"$ref", 0}}}, {"LoopCount", 300}, {"PickupBeats", 1.5}, {"ExitPosition", {{"Bar", 8}, {"Beat", 2}}},
       {"UseDefaultLoopStyle", false},
       {"Markers", {{{"BarNumber", 0}, {"Tempo", 90}, {"BeatsPerBar", 3}, {"BeatDuration", "_8"}, {"KeyCenter", "Eb"}},
                    {{"BarNumber", 4}, {"Tempo", 60}, {"BeatDuration", 2}}}},
       {"TransitionExitConditions", {{{"Target", {{"Name", "Boss"}}}, {"FadeOutTime", 0.5}, {"Interval", "NextGrid"},
                                      {"GridLength", {{"Bar", 2}, {"Beat", 1}}}}}},
       {"TransitionEntryConditions", {{{"Source", {{"Name", "Calm"}}}, {"EntryOffset", 0},
                                       {"TransitionSegment", {{"Name", "Bridge"}}}}}}},
      {audio});
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->Clip, audio);
  // The stored 300 is clamped to the largest count. Wrapping into eight bits would have given 300
  // - 256 = 44 instead.
  EXPECT_EQ(track->LoopCount, 255);
  EXPECT_FLOAT_EQ(track->PickupBeats, 1.5f);
  EXPECT_EQ(track->ExitPosition, (BarAndBeat{8, 2}));
  ASSERT_EQ(track->Markers.size(), 2u);
  EXPECT_FLOAT_EQ(track->Markers[0].Tempo, 90);
  EXPECT_EQ(track->Markers[0].BeatsPerBar, 3);
  // Enum fields accept the name, as here, or the number, as in the second marker. That number is
  // the enumerator's value and not the note length: 2 reads as _16.
  EXPECT_EQ(track->Markers[0].BeatDuration, BeatDuration::_8);
  EXPECT_EQ(track->Markers[0].KeyCenter, Configs::MusicKey::Eb);
  EXPECT_EQ(track->Markers[1].BeatsPerBar, 4);  // default
  EXPECT_EQ(track->Markers[1].BeatDuration, BeatDuration::_16);
  const auto& exit = track->TransitionExitConditions->front();
  EXPECT_EQ(exit.Target.Name, "Boss");
  EXPECT_EQ(exit.Interval, TransitionInterval::NextGrid);
  // Bar and Beat are read as a pair, {2, 1}; beside them, the exit offset that was not stored
  // reads as 0.
  EXPECT_EQ(exit.GridLength, (BarAndBeat{2, 1}));
  EXPECT_FLOAT_EQ(exit.ExitOffset, 0);
  const auto& entry = track->TransitionEntryConditions->front();
  EXPECT_EQ(entry.Source.Name, "Calm");
  // A stored 0 must survive as 0. The plain track below shows that a missing entry offset reads as
  // 1, so a reader that took 0 for missing would fail here.
  EXPECT_FLOAT_EQ(entry.EntryOffset, 0);
  EXPECT_FLOAT_EQ(entry.FadeInTime, 0);
  EXPECT_EQ(entry.TransitionSegment.Name, "Bridge");

  // Absent lists keep one default record each.
  auto plain = Made<Configs::MusicTrack>("MusicTrack", json::object());
  // Code that calls front() on these lists relies on there being a record, even for a track stored
  // without any fields.
  ASSERT_EQ(plain->Markers.size(), 1u);
  ASSERT_EQ(plain->TransitionEntryConditions->size(), 1u);
  EXPECT_FLOAT_EQ(plain->TransitionEntryConditions->front().EntryOffset, 1);
}

TEST_F(MusicConfigFieldsTest, ContainersSwitchesAndStingersReadTheirFields) {
  auto a = Made<Configs::MusicTrack>("MusicTrack", json::object());
  auto random = Made<Configs::MusicRandomContainer>(
      "MusicRandomContainer", {{"ChildEvents", {{{"$ref", 0}}, {{"$ref", 5}}}}, {"AvoidRepeat", false}, {"RandomOnLoop", true}}, {a});
  ASSERT_NE(random, nullptr);
  // Reference 5 points past the single entry in the list. Its slot stays as a null child instead
  // of being dropped, so the children after such a slot would keep their positions, and code that
  // walks ChildEvents has to allow for null.
  ASSERT_EQ(random->ChildEvents.size(), 2u);
  EXPECT_EQ(random->ChildEvents[0], a);
  EXPECT_EQ(random->ChildEvents[1], nullptr);
  EXPECT_FALSE(random->AvoidRepeat);
  EXPECT_TRUE(random->RandomOnLoop);

  auto sequence = Made<Configs::MusicSequenceContainer>("MusicSequenceContainer",
                                                        {{"SequenceByStep", true}, {"LoopEntireSequence", true}});
  EXPECT_TRUE(sequence->SequenceByStep);
  EXPECT_TRUE(sequence->LoopEntireSequence);
  // A container without any stored fields can still be created; whether it has children is checked
  // when its bank loads, not here.
  EXPECT_NE(Made<Configs::MusicLayerContainer>("MusicLayerContainer", json::object()), nullptr);

  auto music = Made<Configs::MusicSwitchContainer>(
      "MusicSwitchContainer",
      {{"AudioSwitchReference", {{"Name", "Mood"}}}, {"SwitchImmediately", true}, {"SwitchToSamePosition", true},
       {"CrossFadeTime", 2}, {"SwitchEventMappings", {{{"SwitchName", "calm"}, {"AudioEvent", {{"$ref", 0}}}}}}},
      {a});
  // The switch is stored by name only, as an object with a Name, whereas the events in the
  // mappings are references into the asset list.
  EXPECT_EQ(music->AudioSwitchReference.Name, "Mood");
  EXPECT_TRUE(music->SwitchImmediately);
  EXPECT_TRUE(music->SwitchToSamePosition);
  EXPECT_FLOAT_EQ(music->CrossFadeTime, 2);
  ASSERT_EQ(music->SwitchEventMappings.size(), 1u);
  // A reference nested inside a mapping resolves against the same list as one at the top level.
  EXPECT_EQ(music->SwitchEventMappings[0].AudioEvent, a);

  auto hit = std::make_shared<Engine::AudioClip>("hit", 1, 48000, 10, std::vector<std::int16_t>(10, 0));
  // The first assignment gives its keys as a number, the second as a name and without a clip.
  auto stinger = Made<Configs::MusicStinger>(
      "MusicStinger", {{"PickUpLength", 0.25}, {"TriggerSync", "NextBar"},
                       {"KeyAssignments", {{{"Keys", 1 | 4}, {"Clip", {{"$ref", 0}}}}, {{"Keys", "G"}}}}}, {hit});
  EXPECT_FLOAT_EQ(stinger->PickUpLength, 0.25f);
  EXPECT_EQ(stinger->TriggerSync, TransitionInterval::NextBar);
  ASSERT_EQ(stinger->KeyAssignments.size(), 2u);
  // 1 | 4 sets two key bits at once, so the value is compared as the integer 5 rather than with a
  // single key.
  EXPECT_EQ(static_cast<int>(stinger->KeyAssignments[0].Keys), 5);
  EXPECT_EQ(stinger->KeyAssignments[0].Clip, hit);
  EXPECT_EQ(stinger->KeyAssignments[1].Keys, Configs::MusicKey::G);
  // A missing clip leaves null and does not remove the assignment.
  EXPECT_EQ(stinger->KeyAssignments[1].Clip, nullptr);
}

}  // namespace
