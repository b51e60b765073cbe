// Sound containers and voice limiting: choice rules over the seeded random source, probabilities, per-event limits, limiter rules, and plays that play nothing.
#include "audio/engine/SoundContainer.h"

#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/AudioVoiceInstance.h"
#include "audio/engine/SoundBlendContainer.h"
#include "audio/engine/SoundRandomContainer.h"
#include "audio/engine/SoundSequenceContainer.h"
#include "audio/engine/SoundSwitchContainer.h"
#include "audio/engine/VoiceEvent.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/Random.h"
#include "tests/audio/PlaybackFixtures.h"

#include <functional>
#include <set>

namespace {

using namespace PlaybackFixtures;
using Tonalis::SoundClipInstance;
using Tonalis::Configs::EndCallback;
using Tonalis::Configs::SoundClip;
using Tonalis::Configs::SoundContainer;
using Tonalis::Configs::SoundRandomContainer;
using Tonalis::Configs::SoundSequenceContainer;
using Tonalis::Configs::VoiceLimiter;
using Tonalis::Configs::VoiceRemovalRule;

// Exercises sound containers and voice limiters by playing them on scene objects and reading back
// the name each play answers, the running voices, the voice counts and the log. A play that plays
// nothing answers an empty string, so most expectations compare names. Containers are built from
// tone clips, played on an object, and then driven frame by frame until clips end, cross-fades
// pass or a limiter's fade is over. Random choices draw on one global generator, so the tests that
// depend on it seed it before the first play. The limiter tests extend the same fixture with clips
// that share one limiter.
class SoundContainerTest : public PlaybackFixture {
 protected:
  // Clips "<prefix>0".."<prefix>n-1" of `samples` samples each.
  static std::vector<std::shared_ptr<SoundContainer>> Clips(const std::string& prefix, int n, std::int64_t samples = 48000) {
    std::vector<std::shared_ptr<SoundContainer>> clips;
    // Config and tone carry the same name, and a play answers the config's name, so "a0" tells
    // which child was chosen.
    for (int i = 0; i < n; ++i) clips.push_back(ClipConfig(prefix + std::to_string(i), Tone(prefix + std::to_string(i), samples)));
    return clips;
  }
  // Works for container types that hold their children in ChildEvents; the switch container is
  // filled through SwitchEventMappings instead and is built by hand.
  template <class T>
  static std::shared_ptr<T> Container(const std::string& name, std::vector<std::shared_ptr<SoundContainer>> children) {
    auto container = Config<T>(name);
    // The children go in before OnValidate, so that validation works on the finished list.
    container->ChildEvents = std::move(children);
    container->OnValidate();
    return container;
  }
  // The names a container's play answers, `count` times on `object`.
  static std::vector<std::string> Plays(SoundContainer& event, Engine::SceneObject* object, int count) {
    std::vector<std::string> names;
    // Nothing is stopped and no frame passes between plays, so with long clips the voices pile up
    // on the object. Plays that play nothing stay in the list as empty strings, which keeps index
    // i equal to play i.
    for (int i = 0; i < count; ++i) names.push_back(event.Play(object, 0, nullptr));
    return names;
  }
  // The callback holds a reference to the counter, so the counter must outlive the voice.
  // Destroying the object also ends the voice and runs the callback, which is why objects are
  // destroyed while the counter is still in scope.
  EndCallback Counting(int& count) {
    return EndCallback([&count](Engine::SceneObject*) { ++count; });
  }
};

// Table of choice rules: each row builds its own container and judges the order of the names over
// 60 plays, so a rule is tested by its pattern and not by one draw.
TEST_F(SoundContainerTest, ChoiceRules) {
  struct Row {
    const char* name;
    // A factory and not a finished container, so that building happens inside the loop, after the
    // generator has been seeded.
    std::function<std::shared_ptr<SoundContainer>()> make;
    std::function<void(const std::vector<std::string>&)> check;  // over 60 plays
  };
  const Row rows[] = {
      {"random of one child always plays it",
       [] { return Container<SoundRandomContainer>("R", Clips("a", 1)); },
       [](const auto& names) { EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), std::set<std::string>{"a0"}); }},
      {"random, avoid repeat: never the same twice in a row, every child comes",
       [] { return Container<SoundRandomContainer>("R", Clips("b", 3)); },
       [](const auto& names) {
         // Starts at 1 because each name is compared with the one before it; the first play has no
         // predecessor.
         for (std::size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], names[i - 1]) << i;
         EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u);
       }},
      {"random of two, avoid repeat: alternates",
       [] { return Container<SoundRandomContainer>("R", Clips("c", 2)); },
       [](const auto& names) {
         // The first pick may be either child, so each name is compared with the one two plays
         // earlier: c0 c1 c0 and c1 c0 c1 both pass.
         for (std::size_t i = 2; i < names.size(); ++i) EXPECT_EQ(names[i], names[i - 2]) << i;
       }},
      {"random, repeats allowed: some repeat",
       [] {
         auto c = Container<SoundRandomContainer>("R", Clips("d", 3));
         c->AvoidRepeat = false;
         return c;
       },
       [](const auto& names) {
         int repeats = 0;
         // The comparison counts as 0 or 1, so d0 d0 d1 adds one repeat.
         for (std::size_t i = 1; i < names.size(); ++i) repeats += names[i] == names[i - 1];
         EXPECT_GT(repeats, 0);
       }},
      {"random in turn: 0, 1, 2, 0, ...",
       [] {
         auto c = Container<SoundRandomContainer>("R", Clips("e", 3));
         // With random off the same container type takes its children in order and wraps round:
         // play 4 gives e1, since 4 % 3 is 1.
         c->random = false;
         return c;
       },
       [](const auto& names) {
         for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "e" + std::to_string(i % 3)) << i;
       }},
      {"sequence: 0, 1, 2, 0, ...",
       [] { return Container<SoundSequenceContainer>("S", Clips("f", 3)); },
       [](const auto& names) {
         for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], "f" + std::to_string(i % 3)) << i;
       }},
      {"probability 0 never plays",
       [] {
         auto c = Container<SoundRandomContainer>("R", Clips("g", 2));
         // The container's own probability decides before anything is heard, so all 60 answers are
         // empty even though both children could play.
         c->Probability = 0;
         return c;
       },
       [](const auto& names) {
         for (const auto& name : names) EXPECT_EQ(name, "");
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Seeding again for each row keeps a row's draws independent of the rows above it, so rows can
    // be added or reordered without changing the others.
    Engine::Random::InitState(7);
    auto container = row.make();
    auto* object = Object("Speaker");
    row.check(Plays(*container, object, 60));
    // Ends the row's voices while this loop pass still holds the container they came from.
    Engine::SceneObject::DestroyNow(object);
  }
}

// Compares the generator's state before and after the plays. A sequence is used because its choice
// is by turn, so a changed state would point to the probability check having drawn a number.
TEST_F(SoundContainerTest, ProbabilityOfOneHundredDrawsNothing) {
  auto container = Container<SoundSequenceContainer>("S", Clips("a", 2));
  auto* object = Object("Speaker");
  Engine::Random::InitState(3);
  const auto before = Engine::Random::GetState();
  Plays(*container, object, 5);
  EXPECT_EQ(Engine::Random::GetState(), before);
}

TEST_F(SoundContainerTest, SwitchContainerPlaysTheMappedChildAndReTriggersOncePerChange) {
  auto group = Config<Tonalis::Configs::AudioSwitch>("Surface");
  group->SwitchNames = {"Grass", "Wood"};
  group->DefaultSwitch = "Grass";
  // Both modes run the same steps; the config names differ per pass, so that the second pass does
  // not meet the first one's configs under the same name.
  for (bool immediately : {false, true}) {
    SCOPED_TRACE(immediately);
    // The clips are far longer than the 20 frames below, so a voice that is gone was stopped by
    // the switch and did not simply run out.
    auto clips = Clips(immediately ? "i" : "n", 2, 48000 * 10);
    auto container = Config<Tonalis::Configs::SoundSwitchContainer>(immediately ? "Sw_I" : "Sw_N");
    container->AudioSwitchReference.Name = "Surface";
    container->SwitchEventMappings = {{"Grass", clips[0]}, {"Wood", clips[1]}};
    container->SwitchImmediately = immediately;
    container->OnValidate();
    // The container refers to its switch group by name only, so both are registered before the
    // first play.
    Register({container}, {group});
    auto* object = Object("Walker");
    EXPECT_EQ(container->Play(object, 0, nullptr), clips[0]->Name());
    // The second play puts two voices on the object, which is what lets the counts below show one
    // re-trigger per change and not one per voice.
    EXPECT_EQ(container->Play(object, 0, nullptr), clips[0]->Name());
    group->SetSwitch("Wood", object, Tonalis::Tools::AudioTriggerSource::Code);
    Frames(20);  // past the re-trigger's cross-fade
    const auto playing = [&](int i) { return static_cast<SoundClip&>(*clips[i]).PlayingInstances().size(); };
    // With SwitchImmediately both Grass voices stop and a single Wood voice starts, giving 0 and
    // 1. Without it the running voices stay, giving 2 and 0, and only the next play follows the
    // switch.
    EXPECT_EQ(playing(0), immediately ? 0u : 2u);
    EXPECT_EQ(playing(1), immediately ? 1u : 0u);
    EXPECT_EQ(container->Play(object, 0, nullptr), clips[1]->Name());
    // An unmapped value plays the first mapping's child.
    group->Init();
    auto* other = Object("Other");
    // Written straight into the instance, because "Stone" is neither one of the group's switch
    // names nor a mapped value.
    group->GetOrAddSwitchInstance(other)->CurrentSwitch = "Stone";
    EXPECT_EQ(container->Play(other, 0, nullptr), clips[0]->Name());
    Engine::SceneObject::DestroyNow(object);
    Engine::SceneObject::DestroyNow(other);
  }
}

TEST_F(SoundContainerTest, BlendPlaysAllAndCallsBackOnceWhenItsFirstChildEnds) {
  auto clips = Clips("b", 3, 1600 * 3);
  // Only the middle child is long. Children 0 and 2 last 3 frames' worth of samples and this one
  // 20, so the voices end at two different times.
  static_cast<SoundClip&>(*clips[1]).Clip = Tone("long", 1600 * 20);
  auto blend = Container<Tonalis::Configs::SoundBlendContainer>("Blend", clips);
  auto* object = Object("Band");
  int ends = 0;
  // The answer is the first child's name, although all three children start.
  EXPECT_EQ(blend->Play(object, 0, Counting(ends)), "b0");
  EXPECT_EQ(Count(object), 3);
  Frames(6);
  // After 6 frames the two short children have both ended, yet only one callback has come; the
  // long child is the one voice left.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Count(object), 1);
  Frames(20);
  // The end of the last voice must not call back a second time.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(Count(object), 0);
}

TEST_F(SoundContainerTest, PerObjectLimitRefusesTheThirdPlayOnOneObjectOnly) {
  auto container = Container<SoundRandomContainer>("Sfx_Shot", Clips("s", 2, 48000 * 5));
  container->EnableVoiceLimit = true;
  // The limit counts voices per object, not per child: the two clips of this container share it.
  container->VoiceLimitSceneObject = 2;
  auto* a = Object("A");
  auto* b = Object("B");
  EXPECT_NE(container->Play(a, 0, nullptr), "");
  EXPECT_NE(container->Play(a, 0, nullptr), "");
  EXPECT_EQ(container->Play(a, 0, nullptr), "");
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "GameObject voice limit of 2 reaches"), 1);
  EXPECT_NE(container->Play(b, 0, nullptr), "");
  // Two voices on the first object and one on the second; the refused play has left no count
  // behind.
  EXPECT_EQ(container->CurrentVoicesGlobal(), 3);
  container->Stop(a, 0);
  // The count is read one frame after the stop, when the voice has been taken down and the object
  // has room again.
  Frames(1);
  EXPECT_EQ(container->CurrentVoicesSceneObject(a), 0);
  EXPECT_NE(container->Play(a, 0, nullptr), "");
}

// A count taken for a play whose chosen child plays nothing is given back at once; counts are per play,
// so plays on an object destroyed mid-play leave nothing behind.
TEST_F(SoundContainerTest, VoiceCountsAreGivenBackOnceAndNeverOutliveTheirPlays) {
  auto clips = Clips("v", 1, 48000 * 5);
  auto container = Container<SoundRandomContainer>("Sfx_Gun", clips);
  container->EnableVoiceLimit = true;
  container->VoiceLimitSceneObject = 1;
  container->VoiceLimitGlobal = 2;
  clips[0]->OverrideControls = true;  // keeps its own probability
  // The container's own checks pass and a count is taken, but then the chosen child declines to
  // play.
  clips[0]->Probability = 0;
  auto* a = Object("A");
  EXPECT_EQ(Plays(*container, a, 3), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(container->CurrentVoicesSceneObject(a), 0);
  clips[0]->Probability = 100;
  // With a limit of one per object, this play would be refused if any of the three silent plays
  // had kept its count.
  EXPECT_EQ(container->Play(a, 0, nullptr), "v0");
  EXPECT_EQ(container->CurrentVoicesSceneObject(a), 1);
  int ends = 0;
  auto* b = Object("B");
  EXPECT_EQ(container->Play(b, 0, Counting(ends)), "v0");
  EXPECT_EQ(container->CurrentVoicesGlobal(), 2);
  // Both voices are cut off in the middle of a five-second clip, so the counts can only come back
  // through the destruction. It also runs the second play's callback once.
  Engine::SceneObject::DestroyNow(a);
  Engine::SceneObject::DestroyNow(b);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(container->CurrentVoicesGlobal(), 0);
  auto* c = Object("C");
  // Two leftover counts would fill the global limit of 2 and refuse this play on a fresh object.
  EXPECT_EQ(container->Play(c, 0, nullptr), "v0");

  // A count whose release never comes (a play carried on another object than its emitter) stops counting
  // once its object is gone.
  Tonalis::Configs::VoiceCounts counts;
  auto* d = Object("D");
  auto ticket = counts.Take(d);
  // The second ticket is dropped without a release, and dropping it gives nothing back: the count
  // stays at 2.
  counts.Take(d);
  EXPECT_EQ(counts.OnObject(d), 2);
  Tonalis::Configs::VoiceCounts::Release(ticket);
  // Releasing the same ticket twice takes off one count only. The total goes from 2 to 1, not to
  // 0, so the other play's count is untouched.
  Tonalis::Configs::VoiceCounts::Release(ticket);
  EXPECT_EQ(counts.Global(), 1);
  Engine::SceneObject::DestroyNow(d);
  EXPECT_EQ(counts.Global(), 0);
}

// Each row is a different way for a play to end up without a sound. The answer is empty, no voice
// or count remains, and the end callback does not run.
TEST_F(SoundContainerTest, NothingChosenPlaysNothingAndReportsNothing) {
  struct Row {
    const char* name;
    std::function<std::shared_ptr<SoundContainer>()> make;
  };
  const Row rows[] = {
      {"a null child", [] { return Container<SoundRandomContainer>("R", {nullptr}); }},
      {"a child without an audio clip", [] { return Container<SoundRandomContainer>("R", {ClipConfig("Empty", nullptr)}); }},
      {"no children", [] { return Container<SoundRandomContainer>("R", {}); }},
      {"a sequence index past the end",
       [] {
         auto c = Container<SoundSequenceContainer>("S", Clips("q", 3));
         // Three children have the indices 0 to 2, so the remembered position lies outside the
         // list and no child can be chosen.
         c->_lastPlayedIndex = 5;
         return c;
       }},
      {"a switch mapping to a voice event",
       [] {
         auto c = Config<Tonalis::Configs::SoundSwitchContainer>("Sw");
         c->SwitchEventMappings = {{"Grass", Config<Tonalis::Configs::VoiceEvent>("Vo_Line")}};
         return std::static_pointer_cast<SoundContainer>(c);
       }},
      {"a switch container without mappings", [] { return Config<Tonalis::Configs::SoundSwitchContainer>("Sw"); }},
      {"a blend whose children play nothing", [] { return Container<Tonalis::Configs::SoundBlendContainer>("B", {nullptr}); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto container = row.make();
    // With limiting on, the zero count below also covers a count that was taken for the play and
    // had to be given back.
    container->EnableVoiceLimit = true;
    auto* object = Object("Speaker");
    int ends = 0;
    EXPECT_EQ(container->Play(object, 0, Counting(ends)), "");
    EXPECT_EQ(container->CurrentVoicesGlobal(), 0);
    EXPECT_EQ(Count(object), 0);
    // Gives a callback that might arrive late the chance to show up before the counter is checked.
    Frames(2);
    EXPECT_EQ(ends, 0);
    Engine::SceneObject::DestroyNow(object);
  }
}

TEST_F(SoundContainerTest, BlendAnswersTheChildThatPlayedAndGivesItTheCallback) {
  auto clips = Clips("p", 2, 1600 * 2);
  // The first child has no audio, so both the answer and the callback must pass to the next one,
  // p0.
  auto blend = Container<Tonalis::Configs::SoundBlendContainer>("Blend", {ClipConfig("Silent", nullptr), clips[0], clips[1]});
  auto* object = Object("Band");
  int ends = 0;
  EXPECT_EQ(blend->Play(object, 0, Counting(ends)), "p0");
  Frames(5);
  // Both audible clips have ended by now; a count of one shows that only the child that gave the
  // answer carried the callback.
  EXPECT_EQ(ends, 1);
}

// Builds a loop in which Outer holds Inner and Inner holds Outer and a leaf, then registers both,
// which finds and cuts the loop.
TEST_F(SoundContainerTest, ContainerThatContainsItselfIsCutWhenItsBankLoads) {
  auto leaf = ClipConfig("Leaf", Tone("leaf", 4800));
  auto outer = Config<SoundRandomContainer>("Outer");
  auto inner = Config<SoundSequenceContainer>("Inner");
  outer->ChildEvents = {inner};
  inner->ChildEvents = {outer, leaf};
  Register({outer, inner});
  // Outer's way into the loop is cut; the rest of the tree stays and plays.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "contains it again"), 1);
  // The cut child is replaced by null and not removed, so the list keeps its length and the other
  // positions would not shift.
  EXPECT_EQ(outer->ChildEvents, (std::vector<std::shared_ptr<SoundContainer>>{nullptr}));
  auto* object = Object("Speaker");
  EXPECT_EQ(outer->Play(object, 0, nullptr), "");
  // Inner still lists Outer first, so its first turn goes there and plays nothing, and its second
  // turn reaches the leaf. The play of Outer above did not use up a turn, since it no longer leads
  // to Inner.
  EXPECT_EQ(Plays(*inner, object, 2), (std::vector<std::string>{"", "Leaf"}));
}

TEST_F(SoundContainerTest, DescentIsBoundedForTreesNeverLoaded) {
  auto top = Config<SoundRandomContainer>("Loop");
  top->ChildEvents = {top};  // never loaded, so never cut
  auto* object = Object("Speaker");
  // Both ways down the tree, playing and merely asking for the child, must come back from the
  // endless descent with nothing.
  EXPECT_EQ(top->Play(object, 0, nullptr), "");
  EXPECT_EQ(top->GetChild(object, 0, nullptr), nullptr);
  // The container owns itself through its child list; without clearing it the shared pointer cycle
  // would never be freed.
  top->ChildEvents.clear();
}

// Adds builders for a limiter and for clips attached to it, so that several clip configs compete
// for the same slots.
class VoiceLimiterTest : public SoundContainerTest {
 protected:
  // A clip config of priority `priority` on `limiter`, its sounds long enough to outlive the test.
  static std::shared_ptr<SoundClip> Limited(const std::string& name, const std::shared_ptr<VoiceLimiter>& limiter,
                                            std::uint8_t priority = 127) {
    auto clip = ClipConfig(name, Tone(name, 48000 * 20));
    clip->EnableVoiceLimit = true;
    // The per-event limits are set far above what the tests play, so that a refusal can come only
    // from the shared limiter.
    clip->VoiceLimitGlobal = 100;
    clip->VoiceLimitSceneObject = 100;
    clip->VoiceLimiter = limiter;
    clip->Priority = priority;
    return clip;
  }
  static std::shared_ptr<VoiceLimiter> Limiter(VoiceRemovalRule rule, int voices) {
    auto limiter = Config<VoiceLimiter>("Limiter");
    limiter->VoiceRemovalRule = rule;
    // The limit is stored in eight bits, so a number of voices above 255 would wrap.
    limiter->MaxVoicesLimit = static_cast<std::uint8_t>(voices);
    return limiter;
  }
};

// Fills a limiter, plays one voice more and checks who gives way. A higher number is a higher
// priority: against 127, 10, 10 a new 127 stops index 1, while a new 10 against three 127s is
// itself refused.
TEST_F(VoiceLimiterTest, RemovalRules) {
  struct Row {
    const char* name;
    VoiceRemovalRule rule;
    std::vector<int> livePriorities;  // admitted in this order, 0.1 s apart
    int newPriority;
    bool admitted;
    int victim;                        // index of the voice stopped; -1 for none
    const char* message;
  };
  const Row rows[] = {
      {"oldest", VoiceRemovalRule::Oldest, {127, 127, 127}, 127, true, 0, "oldest voice stops"},
      {"discard new", VoiceRemovalRule::DiscardNew, {127, 127, 127}, 127, false, -1, "new voices won't play"},
      {"lowest priority: new one lower still", VoiceRemovalRule::LowestPriority, {127, 127, 127}, 10, false, -1,
       "voice with lowest priority stops"},
      {"lowest priority: first of the lowest", VoiceRemovalRule::LowestPriority, {127, 10, 10}, 127, true, 1,
       "voice with lowest priority stops"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The limiter holds exactly as many voices as are set up, so the live ones all get in and the
    // newcomer is the first to exceed it.
    auto limiter = Limiter(row.rule, static_cast<int>(row.livePriorities.size()));
    // A handle turns empty once its component is destroyed, which makes it possible to ask later
    // which voice was stopped.
    std::vector<Engine::Handle<SoundClipInstance>> live;
    std::vector<Engine::SceneObject*> objects;
    for (std::size_t i = 0; i < row.livePriorities.size(); ++i) {
      auto* object = Object("Live" + std::to_string(i));
      objects.push_back(object);
      ASSERT_NE(Limited("l" + std::to_string(i), limiter, static_cast<std::uint8_t>(row.livePriorities[i]))->Play(object, 0, nullptr), "");
      live.emplace_back(object->GetComponent<SoundClipInstance>());
      Frames(3);
    }
    auto* newcomer = Object("New");
    objects.push_back(newcomer);
    int ends = 0;
    // Log lines add up over the rows and two rows share a message, so only the difference counts.
    const int before = CountLogged(Engine::LogLevel::Log, row.message);
    const std::string played =
        Limited("new", limiter, static_cast<std::uint8_t>(row.newPriority))->Play(newcomer, 0, Counting(ends));
    EXPECT_EQ(!played.empty(), row.admitted);
    EXPECT_EQ(CountLogged(Engine::LogLevel::Log, row.message) - before, 1);
    EXPECT_EQ(ends, row.admitted ? 0 : 1);  // a refused play calls back once, at once
    Frames(6);                               // past the limiter's fade
    for (std::size_t i = 0; i < live.size(); ++i) EXPECT_EQ(!live[i], static_cast<int>(i) == row.victim) << i;
    EXPECT_EQ(Count(newcomer), row.admitted ? 1 : 0);
    EXPECT_EQ(ends, row.admitted ? 0 : 1);
    // The number of voices held is the same either way: one leaves and one enters, or the newcomer
    // never gets in.
    EXPECT_EQ(limiter->_voices.size(), row.livePriorities.size());
    for (auto* object : objects) Engine::SceneObject::DestroyNow(object);
  }
}

TEST_F(VoiceLimiterTest, FarthestStopsTheFarthestUnlessTheNewVoiceIsFartherStill) {
  for (float newDistance : {5.0f, 50.0f}) {
    SCOPED_TRACE(newDistance);
    auto limiter = Limiter(VoiceRemovalRule::Farthest, 2);
    std::vector<Engine::Handle<SoundClipInstance>> live;
    std::vector<Engine::SceneObject*> objects;
    for (float distance : {10.0f, 20.0f}) {
      auto* object = Object("At" + std::to_string(int(distance)));
      // The voices lie on one axis, so their x values serve as the distances: 10 and 20.
      object->GetTransform()->SetPosition({distance, 0, 0});
      objects.push_back(object);
      ASSERT_NE(Limited("f", limiter)->Play(object, 0, nullptr), "");
      live.emplace_back(object->GetComponent<SoundClipInstance>());
    }
    auto* newcomer = Object("New");
    newcomer->GetTransform()->SetPosition({newDistance, 0, 0});
    objects.push_back(newcomer);
    const int before = CountLogged(Engine::LogLevel::Log, "farthest voice stops");
    const bool admitted = !Limited("f", limiter)->Play(newcomer, 0, nullptr).empty();
    Frames(6);
    // At 5 the newcomer is nearer than the voice at 20 and replaces it; at 50 it would be the
    // farthest itself and is refused.
    EXPECT_EQ(admitted, newDistance < 20);
    EXPECT_TRUE(live[0]);
    EXPECT_EQ(!live[1], admitted);
    // A refusal under this rule does not write the line, unlike the lowest-priority rule, which
    // logs in both cases.
    EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "farthest voice stops") - before, admitted ? 1 : 0);
    for (auto* object : objects) Engine::SceneObject::DestroyNow(object);
  }
}

// Two sources in a limiter of one: the rule's victim is silent once the limiter's 0.1 s fade has passed.
TEST_F(VoiceLimiterTest, VictimIsSilentAfterTheLimitersFade) {
  auto limiter = Limiter(VoiceRemovalRule::Oldest, 1);
  auto* first = Object("First");
  auto* second = Object("Second");
  auto old = Limited("old", limiter);
  ASSERT_NE(old->Play(first, 0, nullptr), "");
  Frames(3);
  const float alone = Peak();
  // Makes sure there is something to hear; with a silent start the comparison with half the peak
  // would prove nothing.
  EXPECT_GT(alone, 0.1f);
  auto young = Limited("young", limiter);
  young->Clip = Tone("young", 48000 * 20, 0.25f);
  ASSERT_NE(young->Play(second, 0, nullptr), "");
  Frames(5);  // 0.1 s of fade and a frame of lateness
  EXPECT_EQ(Count(first), 0);
  // Any rest of the older voice would push the peak off half its former value by more than the
  // small tolerance.
  EXPECT_NEAR(Peak(), alone / 2, 1e-3f);  // only the younger, half as loud, is heard
}

}  // namespace
