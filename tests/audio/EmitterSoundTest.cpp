// Ambient emitters: one looping play however long the registry runs, periodic posts that resume after re-enabling, pausing while unseen.
#include "audio/components/EmitterSound.h"

#include "audio/engine/SoundRandomContainer.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/RendererVisibility.h"
#include "platform/engine/Time.h"
#include "tests/audio/PlaybackFixtures.h"
#include "tests/audio/SceneFixtures.h"

namespace {

using SceneFixtures::Post;
using Tonalis::Components::EmitterSound;
using Tonalis::Components::EventPlayMode;

EmitterSound* AddEmitter(Engine::SceneObject* object, std::function<void(EmitterSound&)> setUp) {
  auto made = std::make_shared<EmitterSound>();
  setUp(*made);
  return static_cast<EmitterSound*>(object->AddComponent(made));
}

class EmitterSoundLoopTest : public PlaybackFixtures::PlaybackFixture {};

// The registry once matched plays by the clip's own name on the emitter's object, so a play of a
// container (or one on a follower) never counted and every distance check started another loop.
TEST_F(EmitterSoundLoopTest, LoopingAmbienceIsPostedOnceAndCountsAsTriggered) {
  for (bool onFollower : {false, true}) {
    SCOPED_TRACE(onFollower ? "on a follower" : "on the own object");
    auto pool = PlaybackFixtures::Config<Tonalis::Configs::SoundRandomContainer>("Sfx_Wind");
    auto clip = PlaybackFixtures::ClipConfig("Sfx_Wind_1", PlaybackFixtures::Tone("wind", 48000));
    clip->Loop = true;
    pool->ChildEvents = {clip};
    pool->OnValidate();
    Register({pool});
    auto* field = Object("Field");
    field->GetTransform()->SetPosition({10, 0, 0});
    auto* emitter = AddEmitter(field, [&](EmitterSound& e) {
      e.Events = {Post("Sfx_Wind")};
      e.StopOnDestroy = !onFollower;
    });
    Frames(100);  // three distance checks
    Engine::SceneObject* carrier = emitter->SoundSourceObject();
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier == field, !onFollower);
    EXPECT_EQ(Count(carrier), 1);
    EXPECT_TRUE(emitter->Triggered);
    Engine::SceneObject::DestroyNow(field);
    if (carrier != field) Engine::SceneObject::DestroyNow(carrier);
    Frames(1);
  }
}

class EmitterSoundTest : public SceneFixtures::SceneFixture {
 protected:
  // Frames (1/30 s) at which a post of Sfx_Wind was heard while `frames` ran.
  std::vector<int> PostFrames(int frames) {
    std::vector<int> heard;
    for (int i = 0; i < frames; ++i) {
      Engine::FrameDriver::Step(1.0 / 30);
      for (const auto& call : Take())
        if (call.rfind("Play Sfx_Wind", 0) == 0) heard.push_back(i);
    }
    return heard;
  }
  EmitterSound* Periodic(Engine::SceneObject* object) {
    return AddEmitter(object, [](EmitterSound& e) {
      e.Events = {Post("Sfx_Wind")};
      e.PlayMode = EventPlayMode::PeriodTrigger;
      e.InitialDelay = 1;
    });
  }
};

TEST_F(EmitterSoundTest, PeriodicPostsAfterTheInitialDelayThenEveryFiveToTenSeconds) {
  Periodic(Object("Field"));
  const auto heard = PostFrames(30 * 40);
  ASSERT_GE(heard.size(), 4u);
  EXPECT_NEAR(heard[0], 30, 2);  // the frame after the start plus one second
  for (std::size_t i = 1; i < heard.size(); ++i) {
    EXPECT_GE(heard[i] - heard[i - 1], 5 * 30 - 1);
    EXPECT_LE(heard[i] - heard[i - 1], 10 * 30 + 1);
  }
}

// Disabling ends the routine; the flag it left set once kept a re-enabled emitter silent for good.
TEST_F(EmitterSoundTest, PeriodicEmitterPlaysAgainAfterReEnabling) {
  auto* emitter = Periodic(Object("Field"));
  EXPECT_EQ(PostFrames(45).size(), 1u);
  emitter->SetEnabled(false);
  EXPECT_FALSE(emitter->_isPlaying);
  EXPECT_TRUE(PostFrames(30 * 12).empty());
  emitter->SetEnabled(true);
  EXPECT_TRUE(emitter->_isPlaying);
  const auto heard = PostFrames(45);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_NEAR(heard[0], 30, 2);
}

TEST_F(EmitterSoundTest, PausesWhileUnseenOnlyWhenAskedTo) {
  for (bool pauseIfInvisible : {true, false}) {
    SCOPED_TRACE(pauseIfInvisible);
    auto* field = Object("Field");
    auto* renderer = field->AddComponent<Engine::MeshRenderer>();
    AddEmitter(field, [&](EmitterSound& e) {
      e.Events = {Post("Sfx_Wind"), Post("Sfx_Step")};
      e.PauseIfInvisible = pauseIfInvisible;
    });
    Engine::FrameDriver::Step();
    Take();
    Engine::RendererVisibility::Report(*renderer, true);
    Engine::RendererVisibility::Report(*renderer, false);
    const std::vector<std::string> expected =
        pauseIfInvisible ? std::vector<std::string>{"Resume Sfx_Wind Field", "Resume Sfx_Step Field",
                                                    "Pause Sfx_Wind Field", "Pause Sfx_Step Field"}
                         : std::vector<std::string>{};
    EXPECT_EQ(Take(), expected);
    Engine::SceneObject::DestroyNow(field);
    Take();
  }
}

}  // namespace
