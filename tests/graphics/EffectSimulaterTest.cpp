// Effect pre-roll: particles advanced by hand, the pre-roll time on the first frame, every animation posed.
#include "graphics/EffectSimulater.h"

#include "platform/engine/Animation.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using EffectSimulaterTest = TestSupport::EngineFixture;

// A clip moving its object from x = 0 at 0 s to x = 4 at 4 s.
std::shared_ptr<Engine::AnimationClip> Slide() {
  auto clip = std::make_shared<Engine::AnimationClip>("slide");
  Engine::TransformTrack track;
  track.positions = {{0, {0, 0, 0}}, {4, {4, 0, 0}}};
  clip->SetTrack(track);
  return clip;
}

TEST_F(EffectSimulaterTest, AdvancesParticlesByTheFrameTimeOrFirstByThePreRoll) {
  for (float skip : {0.0f, 2.0f}) {
    SCOPED_TRACE(skip);
    auto effect = Engine::SceneObject::Create("effect");
    effect->SetActive(false);
    auto child = Engine::SceneObject::Create("sparks");
    child->SetParent(effect.Get(), false);
    auto* own = effect->AddComponent<Engine::ParticleSystem>();
    auto* sparks = child->AddComponent<Engine::ParticleSystem>();
    auto* first = effect->AddComponent<Engine::Animation>();
    first->SetClip(Slide());
    auto* second = child->AddComponent<Engine::Animation>();
    second->SetClip(Slide());
    auto* simulater = effect->AddComponent<Core::EffectSimulater>();
    simulater->skipTime = skip;
    effect->SetActive(true);
    Engine::FrameDriver::Step(0.25);
    ASSERT_EQ(simulater->particles.size(), 2u);
    for (auto* system : {own, sparks}) {
      ASSERT_EQ(system->Simulations().size(), 1u);
      const auto& call = system->Simulations()[0];
      EXPECT_FLOAT_EQ(call.seconds, skip > 0 ? skip : 0.25f);
      EXPECT_FALSE(call.withChildren || call.restart || call.fixedTimeStep);
    }
    Engine::FrameDriver::Step(0.25);
    EXPECT_FLOAT_EQ(own->Simulations().back().seconds, 0.25f);
    if (skip > 0) {
      // Every animation, the first found included, shows its pose at the pre-roll time and plays no more.
      for (auto* animation : {first, second}) {
        EXPECT_NEAR(animation->Owner()->GetTransform()->LocalPosition().x, 2.0f, 1e-5f);
        EXPECT_FALSE(animation->Enabled());
        EXPECT_FALSE(animation->PlayAutomatically());
      }
    }
    Engine::SceneObject::DestroyNow(effect.Get());
  }
}

}  // namespace
