// Music configs: random and sequence choice, the tree's adoption of children, and the checks that refuse a malformed tree at load.
#include "audio/engine/MusicContainer.h"
#include "audio/engine/MusicTransportComponent.h"
#include "platform/engine/Random.h"
#include "tests/audio/MusicFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace MusicFixtures;
using Tonalis::Configs::MusicContainer;
using Tonalis::Configs::MusicLayerContainer;
using Tonalis::Configs::MusicRandomContainer;
using Tonalis::Configs::MusicSequenceContainer;
using Tonalis::Configs::MusicTrack;

class MusicContainerTest : public MusicFixture {};

TEST_F(MusicContainerTest, RandomContainerAvoidsRepeatsAndNeverDrawsForOneChild) {
  auto a = Track("A", 1), b = Track("B", 1);
  auto pair = Container<MusicRandomContainer>("Pair", {a, b});
  Engine::Random::InitState(7);
  MusicContainer* last = nullptr;
  // With two children and no repeats the draws must alternate strictly, whatever the seed. Twenty
  // draws make it very unlikely that a container without the rule would pass by chance.
  for (int i = 0; i < 20; ++i) {
    MusicContainer* drawn = pair->GetEvent();
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn, last) << "draw " << i;
    last = drawn;
  }
  auto single = Container<MusicRandomContainer>("Single", {a});
  // The generator is set to the same state twice: once to learn the bits it gives next, once
  // before GetEvent. If GetEvent had drawn a number, the bits read afterwards would differ.
  Engine::Random::InitState(7);
  const auto expected = Engine::Random::NextBits();
  Engine::Random::InitState(7);
  EXPECT_EQ(single->GetEvent(), a.get());
  EXPECT_EQ(Engine::Random::NextBits(), expected) << "one child must not draw";
  // The index reads 255 and not 0, so the shortcut for a single child returns it without recording
  // it as played.
  EXPECT_EQ(single->_lastPlayedIndex, 255);
}

TEST_F(MusicContainerTest, SequenceStepsAndNextEvent) {
  auto a = Track("A", 1), b = Track("B", 1), c = Track("C", 1);
  auto stepping = Container<MusicSequenceContainer>("Steps", {a, b, c});
  // When stepping, each GetEvent moves on by one child and wraps, so the fourth call gives the
  // first child again.
  stepping->SequenceByStep = true;
  std::vector<MusicContainer*> order;
  for (int i = 0; i < 4; ++i) order.push_back(stepping->GetEvent());
  EXPECT_EQ(order, (std::vector<MusicContainer*>{a.get(), b.get(), c.get(), a.get()}));

  auto walked = Container<MusicSequenceContainer>("Walk", {a, b, c});
  // Without stepping, GetEvent starts at the first child and GetNextEvent does the walking, with
  // null marking the end of the sequence.
  EXPECT_EQ(walked->GetEvent(), a.get());
  EXPECT_EQ(walked->GetNextEvent(), b.get());
  EXPECT_EQ(walked->GetNextEvent(), c.get());
  EXPECT_EQ(walked->GetNextEvent(), nullptr);
  walked->LoopEntireSequence = true;
  // GetEvent puts the walk back at A after it ran out. The next two calls pass B and C, so the
  // last one meets the end and, now that looping is on, returns to A.
  walked->GetEvent();
  walked->GetNextEvent();
  walked->GetNextEvent();
  EXPECT_EQ(walked->GetNextEvent(), a.get());
}

TEST_F(MusicContainerTest, OnValidateAdoptsChildrenAndDropsSelfReference) {
  auto shared = Track("Shared", 1), own = Track("Own", 1);
  own->OverrideTransition = true;
  own->OverrideControls = true;
  own->Volume = 0.25f;
  auto layer = Config<MusicLayerContainer>("Layer");
  layer->Volume = 0.5f;
  layer->Pitch = 1.5f;
  layer->LoopCount = 3;
  // The layer is put among its own children as well. OnValidate has to clear that slot, because
  // the shared pointer would keep the layer alive forever and a walk down the tree would not end.
  layer->ChildEvents = {shared, own, layer};
  layer->OnValidate();
  EXPECT_EQ(layer->ChildEvents[2], nullptr);
  // A child's link to its parent is weak, so parent and child do not keep each other alive; it
  // must be locked before use.
  EXPECT_EQ(shared->ParentContainer.lock(), layer);
  EXPECT_FALSE(shared->IndependentEvent);
  // The child takes over the pointer itself and not a copy of the rules, so a later change to the
  // parent's list also applies to this child.
  EXPECT_EQ(shared->TransitionExitConditions, layer->TransitionExitConditions);
  EXPECT_EQ(shared->TransitionEntryConditions, layer->TransitionEntryConditions);
  EXPECT_FLOAT_EQ(shared->Volume, 0.5f);
  EXPECT_FLOAT_EQ(shared->Pitch, 1.5f);
  EXPECT_EQ(shared->LoopCount, 0);  // not passed on
  // The two override flags keep the child's own rules and volume, but they do not prevent
  // adoption: its parent is set all the same.
  EXPECT_NE(own->TransitionExitConditions, layer->TransitionExitConditions);
  EXPECT_FLOAT_EQ(own->Volume, 0.25f);
  EXPECT_EQ(own->ParentContainer.lock(), layer);
  // A node without a parent answers with itself, so callers get a usable container for the top of
  // a tree too.
  EXPECT_EQ(layer->GetParentContainer(), layer.get());
  EXPECT_EQ(shared->GetParentContainer(), layer.get());
}

// Each malformed tree is refused when its bank loads: an error names the faulty node and the node does
// not play (no division by zero, no endless length, no endless walk).
TEST_F(MusicContainerTest, MalformedTreesAreRefusedAtLoad) {
  // Each tree is made by a function, so it is built only when its own case runs, with the fixture
  // ready.
  struct Case {
    const char* what;
    std::function<std::shared_ptr<MusicContainer>()> make;
    const char* error;
  };
  const Case cases[] = {
      {"empty container", [] { return Config<MusicLayerContainer>("Empty"); }, "MusicContainer Empty has no children"},
      {"track without markers",
       [] {
         auto track = Track("NoMarks", 2);
         track->Markers.clear();
         return track;
       },
       "MusicTrack NoMarks has no markers"},
      {"zero beats per bar",
       [] {
         auto track = Track("ZeroBar", 2);
         track->Markers.front().BeatsPerBar = 0;
         return track;
       },
       "MusicTrack ZeroBar has a marker with 0 beats per bar"},
      {"zero tempo",
       [] {
         auto track = Track("Still", 2);
         // The bad tempo sits in the second marker, at bar 4, while the first one is valid. The
         // check therefore has to look at every marker.
         track->Markers.push_back({4, 0});
         return track;
       },
       "MusicTrack Still has a marker with a tempo of 0 or below"},
      {"negative tempo",
       [] {
         auto track = Track("Back", 2);
         track->Markers.front().Tempo = -60;
         return track;
       },
       "MusicTrack Back has a marker with a tempo of 0 or below"},
      {"container holding itself through a child",
       [] {
         auto outer = Config<MusicSequenceContainer>("Outer");
         auto inner = Config<MusicSequenceContainer>("Inner");
         // The ring goes Outer, Inner, Outer, beside a valid leaf. The check has to follow
         // children of children, and it reports the node at which the walk began.
         inner->ChildEvents = {Track("Leaf", 2), outer};
         outer->ChildEvents = {inner};
         return outer;
       },
       "MusicContainer Outer contains itself"},
      {"layer over an empty child",
       [] {
         auto layer = Config<MusicLayerContainer>("Parent");
         // The error names the empty child, yet the parent being registered is refused as well:
         // one bad descendant is enough.
         layer->ChildEvents = {Track("Fine", 2), Config<MusicRandomContainer>("Hollow")};
         return layer;
       },
       "MusicContainer Hollow has no children"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto node = c.make();
    // The count is taken before Register and must grow, so an equal message logged earlier cannot
    // satisfy the case. It may grow by more than one.
    const int before = CountLogged(Engine::LogLevel::Error, c.error);
    Register({node});
    EXPECT_GT(CountLogged(Engine::LogLevel::Error, c.error), before);
    EXPECT_TRUE(node->Refused);
    EXPECT_EQ(node->Play(nullptr, 0, nullptr), "");
    EXPECT_EQ(Transport().PlayingStatus, Tonalis::PlayingStatus::Idle);
    // Break cycles so the configs are released.
    for (auto& child : node->ChildEvents)
      if (child) child->ChildEvents.clear();
  }
}

TEST_F(MusicContainerTest, WellFormedTreeLoadsAndPlays) {
  auto seq = Container<MusicSequenceContainer>("Seq", {Track("One", 2), Track("Two", 2)});
  Register({seq});
  EXPECT_FALSE(seq->Refused);
  // Play answers with the name of the track that starts, not that of the container, while a
  // refused node answers with an empty string.
  EXPECT_EQ(seq->Play(nullptr, 0, nullptr), "One");
}

}  // namespace
