// Voice events: clip choice, the "Voice" group, probabilities, limits and the end of lines shorter than a frame.
#include "audio/engine/VoiceEvent.h"

#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/VoiceLimiter.h"
#include "platform/engine/AudioMixer.h"
#include "platform/engine/AudioMixerGroup.h"
#include "platform/engine/Random.h"
#include "tests/audio/PlaybackFixtures.h"

#include <functional>

namespace {

using namespace PlaybackFixtures;
using Tonalis::AudioManager;
using Tonalis::VoiceEventInstance;
using Tonalis::Configs::EndCallback;
using Tonalis::Configs::VoiceEvent;
using Tonalis::Configs::VoicePlayLogic;

class VoiceEventTest : public PlaybackFixture {
 protected:
  // Fills Clips with tones named line0, line1 and so on. Single logic plays the separate Clip
  // field, so the first tone is copied there; with a count of 0 Clip stays unset, which the tests
  // of refused plays rely on.
  static std::shared_ptr<VoiceEvent> Voice(VoicePlayLogic logic, int clips, std::int64_t samples = 48000) {
    auto event = Config<VoiceEvent>("Vo_Hello");
    event->PlayLogic = logic;
    for (int i = 0; i < clips; ++i) event->Clips.push_back(Tone("line" + std::to_string(i), samples));
    if (logic == VoicePlayLogic::Single && clips > 0) event->Clip = event->Clips.front();
    return event;
  }
  // Starts the plays back to back, with no frame between them, and returns the clip names in play
  // order. No play waits for the one before it.
  static std::vector<std::string> Plays(VoiceEvent& event, Engine::SceneObject* object, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(event.Play(object, 0, nullptr));
    return names;
  }
};

TEST_F(VoiceEventTest, ClipChoice) {
  // A fixed seed keeps the random picks below the same from run to run.
  Engine::Random::InitState(11);
  auto sequence = Voice(VoicePlayLogic::SequenceStep, 3);
  Register({sequence});
  auto* object = Object("Hero");
  EXPECT_EQ(Plays(*sequence, object, 4), (std::vector<std::string>{"line0", "line1", "line2", "line0"}));
  // Four plays of three clips wrapped round to line0, so the next would be line1. Getting line0
  // again shows that Init moves the sequence back to its start.
  sequence->Init();
  EXPECT_EQ(sequence->Play(object, 0, nullptr), "line0");

  auto random = Voice(VoicePlayLogic::Random, 2);
  const auto names = Plays(*random, object, 10);
  // The rule is that a clip never follows itself. With only two clips the ten plays must therefore
  // alternate strictly, whichever comes first.
  for (std::size_t i = 1; i < names.size(); ++i) EXPECT_NE(names[i], names[i - 1]) << i;

  // Only the two certain probabilities are used, so the outcome does not depend on the random
  // state. Each is tried with and without a fade, as the fade must not change the decision.
  for (int probability : {0, 100})
    for (float fade : {0.0f, 0.5f}) {
      // The sum labels the four cases distinctly: 0, 0.5, 100 and 100.5.
      SCOPED_TRACE(probability + fade);
      auto single = Voice(VoicePlayLogic::Single, 1);
      single->Probability = probability;
      EXPECT_EQ(single->Play(object, fade, nullptr), probability == 100 ? "line0" : "");
    }
}

TEST_F(VoiceEventTest, SwitchLogicPlaysTheMappedClipOrTheFirstMapping) {
  auto group = Config<Tonalis::Configs::AudioSwitch>("Surface");
  group->SwitchNames = {"Grass", "Wood", "Stone"};
  group->DefaultSwitch = "Grass";
  // Switch logic takes its clips from SwitchClipMappings, so the event is made with no clips of
  // its own.
  auto event = Voice(VoicePlayLogic::Switch, 0);
  event->AudioSwitchReference.Name = "Surface";
  event->SwitchClipMappings = {{"Grass", Tone("grass", 4800)}, {"Wood", Tone("wood", 4800)}};
  Register({event}, {group});
  auto* object = Object("Hero");
  group->SetSwitch("Wood", object, Tonalis::Tools::AudioTriggerSource::Code);
  EXPECT_EQ(event->Play(object, 0, nullptr), "wood");
  // Stone is a valid switch of the group but has no mapping, so the event falls back to the first
  // entry, grass.
  group->SetSwitch("Stone", object, Tonalis::Tools::AudioTriggerSource::Code);
  EXPECT_EQ(event->Play(object, 0, nullptr), "grass");
}

TEST_F(VoiceEventTest, NothingPlaysWithoutAClipAnObjectOrTheVoiceSwitch) {
  struct Row {
    const char* name;
    // A function rather than a finished event, so each row's event is built inside the loop.
    std::function<std::shared_ptr<VoiceEvent>()> make;
    bool inactive;
  };
  const Row rows[] = {
      {"an empty clip list", [] { return Voice(VoicePlayLogic::Random, 0); }, false},
      {"an empty sequence", [] { return Voice(VoicePlayLogic::SequenceStep, 0); }, false},
      {"no single clip", [] { return Voice(VoicePlayLogic::Single, 0); }, false},
      {"an inactive speaker", [] { return Voice(VoicePlayLogic::Single, 1); }, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto event = row.make();
    // With the limit on, plays are counted, so a refused play that still took a voice slot would
    // show in CurrentVoicesGlobal below.
    event->EnableVoiceLimit = true;
    auto* object = Object("Hero");
    object->SetActive(!row.inactive);
    EXPECT_EQ(event->Play(object, 0, nullptr), "");
    EXPECT_EQ(Count(object), 0);
    EXPECT_EQ(event->CurrentVoicesGlobal(), 0);
    // Each row makes its own "Hero"; removing it at once keeps rows from sharing an object.
    Engine::SceneObject::DestroyNow(object);
  }
  // The event and object here could play otherwise, so the global voice switch is the only reason
  // for the refusal.
  AudioManager::SetVoiceEnabled(false);
  EXPECT_EQ(Voice(VoicePlayLogic::Single, 1)->Play(Object("Hero"), 0, nullptr), "");
}

TEST_F(VoiceEventTest, RefusedByAFullLimiterCallsBackOnceAndLeavesTheCountAsItWas) {
  auto limiter = Config<Tonalis::Configs::VoiceLimiter>("Limiter");
  limiter->VoiceRemovalRule = Tonalis::Configs::VoiceRemovalRule::DiscardNew;
  limiter->MaxVoicesLimit = 1;
  // 480000 samples keep the first line playing to the end of the test. If it ended earlier, its
  // slot would be freed and the counts below would mean nothing.
  auto event = Voice(VoicePlayLogic::Single, 1, 48000 * 10);
  event->EnableVoiceLimit = true;
  event->VoiceLimiter = limiter;
  auto* object = Object("Hero");
  ASSERT_EQ(event->Play(object, 0, nullptr), "line0");
  EXPECT_EQ(event->CurrentVoicesSceneObject(object), 1);
  int ends = 0;
  // The only slot is taken and DiscardNew turns away the newcomer. Its end callback has already
  // run when Play returns, so a caller waiting for the end is not left hanging.
  EXPECT_EQ(event->Play(object, 0, EndCallback([&ends](Engine::SceneObject*) { ++ends; })), "");
  EXPECT_EQ(ends, 1);
  // Gives a deferred second callback the chance to show up; the count of ends must stay at 1.
  Frames(2);
  EXPECT_EQ(ends, 1);
  // The refused play must neither add a voice nor, through its end callback, release the slot that
  // the first line still holds.
  EXPECT_EQ(event->CurrentVoicesSceneObject(object), 1);
  EXPECT_EQ(Count(object), 1);
}

// Lines that end before the first status check sees them move still end, once.
TEST_F(VoiceEventTest, ShortLinesEndOnceAndPausedLinesWait) {
  // The lengths surround the frame boundary: a single sample, exactly one frame, and one sample
  // more than a frame.
  for (std::int64_t samples : {std::int64_t{1}, std::int64_t{kFrameSamples}, std::int64_t{kFrameSamples + 1}}) {
    SCOPED_TRACE(samples);
    auto event = Voice(VoicePlayLogic::Single, 1, samples);
    event->EnableVoiceLimit = true;
    auto* object = Object("Hero");
    int ends = 0;
    ASSERT_NE(event->Play(object, 0, EndCallback([&ends](Engine::SceneObject*) { ++ends; })), "");
    Frames(4);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(Count(object), 0);
    // Ending must also give back the voice slot and drop the instance, not just run the callback.
    EXPECT_EQ(event->CurrentVoicesGlobal(), 0);
    EXPECT_TRUE(event->PlayingInstances().empty());
    Engine::SceneObject::DestroyNow(object);
  }
  // Three frames long: one is played before the pause, which leaves two.
  auto event = Voice(VoicePlayLogic::Single, 1, kFrameSamples * 3);
  auto* object = Object("Hero");
  ASSERT_NE(event->Play(object, 0, nullptr), "");
  Frames(1);
  event->Pause(object, 0);
  // Ten frames are far more than the two that remain, so the line would be gone by now if pausing
  // did not hold it.
  Frames(10);
  EXPECT_EQ(Count(object), 1);
  event->Resume(object, 0);
  // Covers the two remaining frames, with two to spare for the end to be noticed.
  Frames(4);
  EXPECT_EQ(Count(object), 0);
}

}  // namespace

namespace {

using namespace PlaybackFixtures;

class PlaybackRoutingTest : public PlaybackFixture {};

TEST_F(PlaybackRoutingTest, VoicesGoToTheVoiceGroupAndSoundsToTheSoundGroupOrTheirSubMixer) {
  // Gives the mixer one group for each expected route, with Battle nested below SFX.
  Tonalis::AudioManager::AudioMixer = Engine::AudioMixer::FromJson(
      "Main", R"({"groups": [{"path": "Master"}, {"path": "Master/SFX"}, {"path": "Master/SFX/Battle"},
                             {"path": "Master/Voice"}]})");
  auto* object = Object("Hero");
  auto voice = Config<Tonalis::Configs::VoiceEvent>("Vo_Hi");
  voice->Clip = Tone("hi", 4800);
  ASSERT_NE(voice->Play(object, 0, nullptr), "");
  auto plain = ClipConfig("Sfx_Step", Tone("step", 4800));
  auto battle = ClipConfig("Sfx_Sword", Tone("sword", 4800));
  // Names the sub-group only; the sound is expected to land in Master/SFX/Battle.
  battle->AudioMixer = "Battle";
  ASSERT_NE(plain->Play(object, 0, nullptr), "");
  ASSERT_NE(battle->Play(object, 0, nullptr), "");
  // Reads the route from the source that is actually playing. The asserts on Play above come first
  // because front() needs a non-empty instance list.
  const auto group = [](Tonalis::AudioEventInstance* play) { return play->AudioSource->OutputAudioMixerGroup()->Path(); };
  EXPECT_EQ(group(voice->PlayingInstances().front()), "Master/Voice");
  EXPECT_EQ(group(plain->PlayingInstances().front()), "Master/SFX");
  EXPECT_EQ(group(battle->PlayingInstances().front()), "Master/SFX/Battle");
  Engine::SceneObject::DestroyNow(object);
  // The mixer is static state of AudioManager, so it is cleared to keep it from reaching tests
  // that run later in the same process.
  Tonalis::AudioManager::AudioMixer = nullptr;
}

}  // namespace
