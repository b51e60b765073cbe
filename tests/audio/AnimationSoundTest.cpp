// Animation sounds: conditions in an event's text and integer, legacy clip events written and taken out, animator states setting the audio state.
#include "audio/components/AnimationSound.h"

#include "audio/components/AudioState.h"
#include "audio/components/LegacyAnimationSound.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AnimationEvent.h"
#include "platform/engine/Animator.h"
#include "tests/audio/SceneFixtures.h"

namespace {

using namespace SceneFixtures;
using Tonalis::AnimationAudioState;
using Tonalis::Components::AnimationAudioEvent;
using Tonalis::Components::AnimationSound;
using Tonalis::Components::AudioState;
using Tonalis::Components::LegacyAnimationSound;
using V = std::vector<std::string>;

Engine::AnimationEvent Event(const std::string& function, const std::string& text, int number = 0,
                             const std::string& state = {}) {
  Engine::AnimationEvent event;
  event.functionName = function;
  event.stringParameter = text;
  event.intParameter = number;
  event.animatorStateName = state;
  return event;
}

class AnimationSoundTest : public SceneFixture {};

TEST_F(AnimationSoundTest, ConditionTable) {
  struct Row {
    const char* function;
    const char* text;
    int number;
    AnimationAudioState state;
    const char* animatorState;
    int plays;
  };
  const Row rows[] = {
      {"PlaySound", "Sfx_Hit.Battle", 0, AnimationAudioState::Battle, "", 1},
      {"PlaySound", "Sfx_Hit.Battle", 0, AnimationAudioState::None, "Battle", 1},
      {"PlaySound", "Sfx_Hit.Battle", 0, AnimationAudioState::Show, "Idle", 0},
      {"PlaySound", "Sfx_Hit.Battle.Attack", 0, AnimationAudioState::Battle, "Attack", 2},
      {"PlaySound", "Sfx_Hit.Show", 5, AnimationAudioState::Show, "", 1},  // conditions override the integer
      {"PlaySound", "Sfx_Hit", 0, AnimationAudioState::Battle, "", 1},
      {"PlaySound", "Sfx_Hit", 2, AnimationAudioState::Show, "", 1},
      {"PlaySound", "Sfx_Hit", 2, AnimationAudioState::None, "", 0},
      {"PlaySound", "Sfx_Hit", 1, AnimationAudioState::None, "", 1},
      {"PlaySound", "Sfx_Hit", 3, AnimationAudioState::Battle, "", 1},
      {"PlayVoice", "Vo_Line", 0, AnimationAudioState::None, "", 1},
      {"PlayVoice", "Vo_Line", 1, AnimationAudioState::None, "", 0},
      {"PlayVoice", "Vo_Line.Show", 1, AnimationAudioState::Show, "", 1},
  };
  auto* knight = Object("Knight");
  knight->AddComponent<Engine::Animator>();
  auto* sound = knight->AddComponent<AnimationSound>();
  Engine::FrameDriver::Step();
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.text) + " " + std::to_string(row.number) + " " + row.animatorState);
    sound->_animationAudioState = row.state;
    Take();
    knight->SendMessage(row.function, Event(row.function, row.text, row.number, row.animatorState));
    const std::string name = std::string(row.text).substr(0, std::string(row.text).find('.'));
    EXPECT_EQ(Take(), V(row.plays, "Play " + name + " Knight"));
  }
  sound->disablesound = true;
  knight->SendMessage("PlaySound", Event("PlaySound", "Sfx_Hit"));
  knight->SendMessage("StopSound", Event("StopSound", "Sfx_Hit"));
  EXPECT_EQ(Take(), V{"Stop Sfx_Hit Knight"});  // stops ignore disablesound
}

TEST_F(AnimationSoundTest, StateChangesAreLoggedOnlyWhenTheStateChanges) {
  auto* sound = Object("Knight")->AddComponent<AnimationSound>();
  sound->SetAnimationState(AnimationAudioState::Battle);
  sound->SetAnimationState(AnimationAudioState::Battle);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "AudioState_SetValue"), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "Battle"), 1);
}

TEST_F(AnimationSoundTest, AnimatorStateSetsSwitchesPostsAndSetsTheAudioState) {
  auto* knight = Object("Knight");
  auto* animator = knight->AddComponent<Engine::Animator>();
  auto battle = std::make_shared<AudioState>();
  battle->EnterSwitches = {Switch("Ground", "Stone")};
  battle->EnterEvents = {Post("Sfx_Hit")};
  battle->ExitSwitches = {Switch("Ground", "Grass")};
  battle->ExitEvents = {Post("Sfx_Step")};
  battle->AnimationAudioState = AnimationAudioState::Battle;
  animator->AddState({"Battle", nullptr, {battle}});
  animator->AddState({"Idle", nullptr, {}});
  animator->Play("Battle");
  auto* sound = knight->GetComponent<AnimationSound>();
  ASSERT_NE(sound, nullptr);  // added on entry
  EXPECT_EQ(sound->_animationAudioState, AnimationAudioState::Battle);
  animator->Play("Idle");
  EXPECT_EQ(sound->_animationAudioState, AnimationAudioState::None);
  EXPECT_EQ(Take(), (V{"SetSwitch Ground Knight Stone", "Play Sfx_Hit Knight", "SetSwitch Ground Knight Grass",
                      "Play Sfx_Step Knight"}));
  battle->ResetStateOnExit = false;
  animator->Play("Battle");
  animator->Play("Idle");
  EXPECT_EQ(knight->GetComponents<AnimationSound>().size(), 1u);
  EXPECT_EQ(sound->_animationAudioState, AnimationAudioState::Battle);
}

class LegacyAnimationSoundTest : public SceneFixture {
 protected:
  // An object with a legacy animation holding the shared clip "attack" and a clip "walk".
  Engine::SceneObject* Character(const std::string& name, std::vector<AnimationAudioEvent> events) {
    auto* object = Object(name);
    auto* animation = object->AddComponent<Engine::Animation>();
    animation->SetPlayAutomatically(false);
    animation->AddClip(attack_, "attack");
    animation->AddClip(walk_, "walk");
    auto made = std::make_shared<LegacyAnimationSound>();
    made->AudioEvents = std::move(events);
    object->AddComponent(made);
    return object;
  }
  static AnimationAudioEvent Entry(const std::string& clip, int frame, const std::string& event,
                                   AudioEventAction action = AudioEventAction::Play) {
    return {clip, frame, Post(event, action)};
  }
  std::shared_ptr<Engine::AnimationClip> attack_ = std::make_shared<Engine::AnimationClip>("attack");
  std::shared_ptr<Engine::AnimationClip> walk_ = std::make_shared<Engine::AnimationClip>("walk");
};

TEST_F(LegacyAnimationSoundTest, EventsAreWrittenOnceIntoSharedClipsAndTakenOutAgain) {
  auto* first = Character("Knight", {Entry("attack", 15, "Sfx_Hit"), Entry("walk", 3, "Vo_Line", AudioEventAction::Stop),
                                     Entry("attack", 1, "Music_A", AudioEventAction::Mute), Entry("missing", 1, "Sfx_Step")});
  auto* second = Character("Squire", {Entry("attack", 15, "Sfx_Hit"), Entry("attack", 20, "Sfx_Step")});
  Engine::FrameDriver::Step();
  ASSERT_EQ(attack_->Events().size(), 2u);
  EXPECT_EQ(attack_->Events()[0].functionName, "PlaySound");
  EXPECT_FLOAT_EQ(attack_->Events()[0].time, 0.5f);
  EXPECT_EQ(attack_->Events()[1].stringParameter, "Sfx_Step");
  ASSERT_EQ(walk_->Events().size(), 1u);
  EXPECT_EQ(walk_->Events()[0].functionName, "StopVoice");
  Engine::SceneObject::DestroyNow(first);
  ASSERT_EQ(attack_->Events().size(), 1u);  // the shared event went with the first that is destroyed
  EXPECT_EQ(attack_->Events()[0].stringParameter, "Sfx_Step");
  EXPECT_TRUE(walk_->Events().empty());
  (void)second;
}

TEST_F(LegacyAnimationSoundTest, AnEventAtFrameFifteenPlaysHalfASecondIntoTheClip) {
  auto* knight = Character("Knight", {Entry("attack", 15, "Sfx_Hit")});
  Engine::FrameDriver::Step(0.125);
  attack_->SetLength(1);
  knight->GetComponent<Engine::Animation>()->Play("attack");
  int frame = 0;
  for (; frame < 30 && Calls().empty(); ++frame) Engine::FrameDriver::Step(0.125);
  EXPECT_EQ(frame, 4);
  EXPECT_EQ(Take(), V{"Play Sfx_Hit Knight"});
}

TEST_F(LegacyAnimationSoundTest, FunctionNamesByActionAndKind) {
  using Tonalis::Configs::AudioEventType;
  EXPECT_EQ(LegacyAnimationSound::FunctionName(AudioEventAction::Play, AudioEventType::SFX), "PlaySound");
  EXPECT_EQ(LegacyAnimationSound::FunctionName(AudioEventAction::Play, AudioEventType::Music), "PlayMusic");
  EXPECT_EQ(LegacyAnimationSound::FunctionName(AudioEventAction::Play, AudioEventType::Voice), "PlayVoice");
  EXPECT_EQ(LegacyAnimationSound::FunctionName(AudioEventAction::Stop, AudioEventType::SFX), "StopSound");
  EXPECT_EQ(LegacyAnimationSound::FunctionName(AudioEventAction::Stop, AudioEventType::Music), "StopMusic");
  EXPECT_EQ(LegacyAnimationSound::FunctionName(AudioEventAction::Stop, AudioEventType::Voice), "StopVoice");
  EXPECT_EQ(LegacyAnimationSound::FunctionName(AudioEventAction::Pause, AudioEventType::SFX), "");
}

}  // namespace
