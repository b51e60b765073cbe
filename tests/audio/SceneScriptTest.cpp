// A scripted scene: a character walks through a gate, hits a wall at two speeds, plays an animation with sound events, enters and leaves an animator state, and a timeline passes two clips.
#include "audio/components/AnimationSound.h"

#include "audio/components/AudioState.h"
#include "audio/components/AudioTag.h"
#include "audio/components/AudioTimelineClip.h"
#include "audio/components/ColliderSound.h"
#include "audio/components/LegacyAnimationSound.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Physics.h"
#include "platform/engine/PlayableDirector.h"
#include "tests/audio/PlaybackFixtures.h"
#include "tests/audio/SceneFixtures.h"

namespace {

using namespace PlaybackFixtures;
using SceneFixtures::Post;
using Tonalis::AudioTags;
using Tonalis::SoundClipInstance;
using namespace Tonalis::Components;

class SceneScriptTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    AudioFixtures::Calls().clear();
    std::vector<std::shared_ptr<Tonalis::Configs::AudioEvent>> sounds;
    for (const char* name : {"Sfx_Enter", "Sfx_Exit", "Sfx_Hit", "Sfx_Roar", "Sfx_Calm", "Sfx_CueA", "Sfx_CueB"})
      sounds.push_back(ClipConfig(name, Tone(name, 4800)));  // 0.1 s each
    sounds.push_back(ClipConfig("Sfx_Step", Tone("step", 4800, 0.25f)));
    auto force = std::make_shared<AudioFixtures::ProbeParameter>();
    force->SetName("Force");
    Register(sounds, {force});
    AudioFixtures::Calls().clear();
  }
  int Posts(const std::string& event) { return CountLogged(Engine::LogLevel::Log, "SFX_Play\tName: " + event); }
  int Ends() { return CountLogged(Engine::LogLevel::Log, "SFX_End"); }
  // Frames until no sound plays anywhere (at most 60).
  static void PlayOut() {
    for (int i = 0; i < 60 && !EmitterManagerEmpty(); ++i) Frames(1);
  }
  static bool EmitterManagerEmpty() {
    for (auto* object : Engine::SceneObject::All())
      if (!object->GetComponents<SoundClipInstance>().empty()) return false;
    return true;
  }
};

TEST_F(SceneScriptTest, CharacterWalksThroughTheScene) {
  // The character: a tagged body with a legacy walk whose frame 15 steps, and an animator.
  auto* hero = Object("Hero");
  auto* heroBody = hero->AddComponent<Engine::Collider>();
  hero->AddComponent<AudioTag>()->Tags = AudioTags::Player;
  auto walk = std::make_shared<Engine::AnimationClip>("walk");
  walk->SetLength(1);
  auto* animation = hero->AddComponent<Engine::Animation>();
  animation->SetPlayAutomatically(false);
  animation->AddClip(walk, "walk");
  auto legacy = std::make_shared<LegacyAnimationSound>();
  legacy->AudioEvents = {{"walk", 15, Post("Sfx_Step")}};
  hero->AddComponent(legacy);
  auto* animator = hero->AddComponent<Engine::Animator>();
  auto battle = std::make_shared<AudioState>();
  battle->EnterEvents = {Post("Sfx_Roar")};
  battle->ExitEvents = {Post("Sfx_Calm")};
  battle->AnimationAudioState = Tonalis::AnimationAudioState::Battle;
  animator->AddState({"Battle", nullptr, {battle}});
  animator->AddState({"Idle", nullptr, {}});

  // A gate that sounds on whoever passes (players only), a wall that sounds on itself.
  auto* gate = Object("Gate");
  auto* gateVolume = gate->AddComponent<Engine::Collider>();
  gateVolume->IsTrigger = true;
  auto gateSound = std::make_shared<ColliderSound>();
  gateSound->EnterEvents = {Post("Sfx_Enter")};
  gateSound->ExitEvents = {Post("Sfx_Exit")};
  gateSound->MatchTags = AudioTags::Player;
  gateSound->PostFrom = PostFrom::Other;
  gate->AddComponent(gateSound);
  auto* wall = Object("Wall");
  auto* wallBody = wall->AddComponent<Engine::Collider>();
  auto wallSound = std::make_shared<ColliderSound>();
  wallSound->EnterEvents = {Post("Sfx_Hit")};
  wallSound->CollisionForceParameter.Name = "Force";
  wall->AddComponent(wallSound);
  auto* stranger = Object("Stranger")->AddComponent<Engine::Collider>();
  Frames(1);

  // Through the gate: enter, stay a few frames, leave; an untagged stranger is ignored.
  Engine::Physics::TriggerEnter(*gateVolume, *stranger);
  Engine::Physics::TriggerEnter(*gateVolume, *heroBody);
  for (int i = 0; i < 3; ++i) {
    Engine::Physics::TriggerStay(*gateVolume, *heroBody);
    Frames(1);
  }
  Engine::Physics::TriggerExit(*gateVolume, *heroBody);
  EXPECT_EQ(Posts("Sfx_Enter"), 1);
  EXPECT_EQ(Posts("Sfx_Exit"), 1);
  EXPECT_GE(Count<SoundClipInstance>(hero), 1);  // on the character, not the gate
  EXPECT_EQ(Count<SoundClipInstance>(gate), 0);
  PlayOut();
  EXPECT_EQ(Ends(), 2);

  // Two hits: the force follows the speed, each hit plays on the wall.
  Engine::Physics::CollisionEnter(*wallBody, *heroBody, {2, 0, 0});
  Engine::Physics::CollisionExit(*wallBody, *heroBody);
  Engine::Physics::CollisionEnter(*wallBody, *heroBody, {0, 6, 8});
  EXPECT_EQ(AudioFixtures::Calls(), (std::vector<std::string>{"SetValue Force Wall 2", "SetValue Force Wall 10"}));
  EXPECT_EQ(Posts("Sfx_Hit"), 2);
  EXPECT_EQ(Count<SoundClipInstance>(wall), 2);
  PlayOut();
  EXPECT_EQ(Ends(), 4);

  // The walk: its frame-15 event plays the step half a second in; the render hears it from the next frame.
  animation->Play("walk");
  int onset = -1, posted = -1;
  for (int frame = 0; frame < 30 && onset < 0; ++frame) {
    Frames(1);
    if (posted < 0 && Posts("Sfx_Step") == 1) posted = frame;
    if (Peak() > 0.1f) onset = frame;
  }
  EXPECT_EQ(posted, 14);  // the 15th frame of 1/30 s reaches 0.5 s
  EXPECT_EQ(onset, posted + 1);
  EXPECT_EQ(Posts("Sfx_Step"), 1);
  PlayOut();
  EXPECT_EQ(Ends(), 5);

  // Into battle and out: the state's sounds and the character's audio state.
  animator->Play("Battle");
  EXPECT_EQ(hero->GetComponent<AnimationSound>()->_animationAudioState, Tonalis::AnimationAudioState::Battle);
  animator->Play("Idle");
  EXPECT_EQ(hero->GetComponent<AnimationSound>()->_animationAudioState, Tonalis::AnimationAudioState::None);
  EXPECT_EQ(Posts("Sfx_Roar"), 1);
  EXPECT_EQ(Posts("Sfx_Calm"), 1);
  PlayOut();
  EXPECT_EQ(Ends(), 7);

  // A timeline passes two clips; each posts when reached, on the timeline's object.
  auto* cutscene = Object("Cutscene");
  auto* director = cutscene->AddComponent<Engine::PlayableDirector>();
  auto cueA = std::make_shared<Tonalis::Timeline::AudioTimelineClip>();
  cueA->StartEvents = {Post("Sfx_CueA")};
  cueA->EndTime = 0.4;
  auto cueB = std::make_shared<Tonalis::Timeline::AudioTimelineClip>();
  cueB->StartEvents = {Post("Sfx_CueB")};
  cueB->EndTime = 0.8;
  auto timeline = std::make_shared<Engine::TimelineAsset>();
  timeline->clips = {{0.1, 0.4, cueA}, {0.5, 0.8, cueB}};
  director->SetAsset(timeline);
  Frames(1);
  director->Play();
  Frames(30);
  EXPECT_FALSE(director->IsPlaying());
  EXPECT_EQ(Posts("Sfx_CueA"), 1);
  EXPECT_EQ(Posts("Sfx_CueB"), 1);
  PlayOut();
  EXPECT_EQ(Ends(), 9);
  EXPECT_TRUE(EmitterManagerEmpty());
}

}  // namespace
