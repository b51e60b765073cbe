// Which object carries a component's sounds, and followers that outlive their object until their last play ends.
#include "audio/components/AudioEmitter3D.h"

#include "audio/components/AudioTransformFollower.h"
#include "audio/components/EffectSound.h"
#include "tests/audio/PlaybackFixtures.h"
#include "tests/audio/SceneFixtures.h"

namespace {

using namespace PlaybackFixtures;
using SceneFixtures::Post;
using Tonalis::Components::AudioTransformFollower;
using Tonalis::Components::EffectSound;

class AudioEmitter3DTest : public PlaybackFixture {
 protected:
  // An effect on a new object "Torch" at x = 5 playing `events` when enabled.
  EffectSound* Torch(std::vector<Tonalis::Configs::PostEventReference> events, bool stopOnDestroy = false) {
    auto* torch = Object("Torch");
    torch->GetTransform()->SetPosition({5, 0, 0});
    auto made = std::make_shared<EffectSound>();
    made->StopOnDestroy = stopOnDestroy;
    made->EnableEvents = std::move(events);
    return static_cast<EffectSound*>(torch->AddComponent(made));
  }
  static Engine::SceneObject* Follower() { return Engine::SceneObject::Find("Torch (AudioSource)"); }
  // Frames until `done` holds, at most `limit`; the number run.
  static int FramesUntil(const std::function<bool()>& done, int limit = 200) {
    int frames = 0;
    while (!done() && frames < limit) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(AudioEmitter3DTest, SoundSourceChoiceTable) {
  struct Row {
    bool updatePosition, stopOnDestroy, isPlay;
    const char* carrier;  // "own", "follower" or "global"
  };
  const Row rows[] = {
      {true, true, true, "own"},      {true, true, false, "own"},      {true, false, true, "follower"},
      {true, false, false, "own"},    {false, true, true, "own"},      {false, true, false, "own"},
      {false, false, true, "global"}, {false, false, false, "global"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.carrier) + (row.isPlay ? " play" : " stop"));
    auto* own = Object("Torch");
    auto* emitter = own->AddComponent<EffectSound>();
    emitter->IsUpdatePosition = row.updatePosition;
    emitter->StopOnDestroy = row.stopOnDestroy;
    Engine::SceneObject* chosen = emitter->GetSoundSource(row.isPlay);
    const std::string carrier = chosen == own                                                  ? "own"
                                : chosen == Tonalis::Components::GlobalAudioEmitter::SceneObject() ? "global"
                                : chosen != nullptr && chosen->Name() == "Torch (AudioSource)"  ? "follower"
                                                                                                : "?";
    EXPECT_EQ(carrier, row.carrier);
    // The choice sticks: a later play does not move the sounds.
    EXPECT_EQ(emitter->GetSoundSource(true), chosen);
    Engine::SceneObject::DestroyNow(own);
    if (auto* follower = Follower()) Engine::SceneObject::DestroyNow(follower);
  }
}

TEST_F(AudioEmitter3DTest, FollowerPlaysOutWhereItsObjectVanishedAndGoesWithItsOnlySound) {
  Register({ClipConfig("Sfx_Fire", Tone("fire", 48000))});  // outlives the half-second check
  auto* torch = Torch({Post("Sfx_Fire")});
  Frames(1);  // start: the enable events play
  auto* follower = Follower();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(Count(follower), 1);
  EXPECT_EQ(Count(torch->Owner()), 0);
  EXPECT_EQ(follower->GetComponent<AudioTransformFollower>()->VoiceCount, 1);
  torch->Owner()->GetTransform()->SetPosition({7, 0, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(follower->GetTransform()->Position().x, 7);
  Engine::SceneObject::Destroy(torch->Owner());
  Frames(1);
  ASSERT_NE(Follower(), nullptr);
  EXPECT_FLOAT_EQ(Follower()->GetTransform()->Position().x, 7);
  // The only play ends: the follower goes with it (it once counted two voices for this play and stayed).
  FramesUntil([] { return Follower() == nullptr; });
  EXPECT_EQ(Follower(), nullptr);
}

TEST_F(AudioEmitter3DTest, SecondPlayOnTheFollowerKeepsItUntilTheLastEnds) {
  Register({ClipConfig("Sfx_Spark", Tone("spark", 4800)), ClipConfig("Sfx_Fire", Tone("fire", 48000))});
  auto* torch = Torch({Post("Sfx_Fire"), Post("Sfx_Spark")});
  Frames(1);
  auto* follower = Follower();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->GetComponent<AudioTransformFollower>()->VoiceCount, 2);
  EXPECT_EQ(Count(follower), 2);
  FramesUntil([&] { return Count(Follower()) < 2; });
  ASSERT_NE(Follower(), nullptr);  // the spark ended: only its instance went
  EXPECT_EQ(Count(Follower()), 1);
  FramesUntil([] { return Follower() == nullptr; });
  EXPECT_EQ(Follower(), nullptr);
  (void)torch;
}

TEST_F(AudioEmitter3DTest, FollowerCountIsReconciledWithThePlaysItCarries) {
  struct Row {
    const char* name;
    std::vector<Tonalis::Configs::PostEventReference> events;
  };
  const Row rows[] = {
      {"a play that made no instance", {Post("Sfx_Fire"), Post("Sfx_Missing")}},
      {"the same clip twice", {Post("Sfx_Fire"), Post("Sfx_Fire")}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Register({ClipConfig("Sfx_Fire", Tone("fire", 4800))});
    auto* torch = Torch(row.events);
    Frames(1);
    ASSERT_NE(Follower(), nullptr);
    const int frames = FramesUntil([] { return Follower() == nullptr; });
    EXPECT_EQ(Follower(), nullptr);
    EXPECT_LT(frames, 10);  // with the sound, not half a second later
    Engine::SceneObject::DestroyNow(torch->Owner());
  }
}

TEST_F(AudioEmitter3DTest, FollowerWithoutAnyPlayIsDestroyedAfterHalfASecond) {
  auto* torch = Torch({Post("Sfx_Missing")});
  Frames(1);
  ASSERT_NE(Follower(), nullptr);
  Frames(10);
  EXPECT_NE(Follower(), nullptr);
  Frames(10);
  EXPECT_EQ(Follower(), nullptr);
  (void)torch;
}

}  // namespace
