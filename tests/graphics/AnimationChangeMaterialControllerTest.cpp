// Material switch at a frame: the frame counted from the clip's rate, the end frame, a frame never reached,
// and the original material back on a clip change.
#include "graphics/AnimationChangeMaterialController.h"

#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using AnimationChangeMaterialControllerTest = TestSupport::EngineFixture;

TEST_F(AnimationChangeMaterialControllerTest, SwitchesAtTheFrameOfTheNamedClip) {
  struct Case {
    int frame;           // changeMaterialFrame
    double switchesAt;   // seconds of play after which the material has switched; < 0: never
  };
  // A clip of 1 s at 10 frames per second: 10 frames, the last (9) reached at the end.
  const Case cases[] = {{0, 0.05}, {3, 0.35}, {9, 0.9}, {10, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    auto object = Engine::SceneObject::Create("hero");
    object->SetActive(false);
    auto clip = std::make_shared<Engine::AnimationClip>("attack");
    clip->SetLength(1);
    clip->SetFrameRate(10);
    auto* animation = object->AddComponent<Engine::Animation>();
    animation->SetClip(clip);
    auto* skin = object->AddComponent<Engine::SkinnedMeshRenderer>();
    auto origin = std::make_shared<Engine::Material>(), change = std::make_shared<Engine::Material>();
    auto* controller = object->AddComponent<Core::AnimationChangeMaterialController>();
    controller->originMateiral = origin;
    controller->changeMaterial = change;
    controller->animationName = "attack";
    controller->changeMaterialFrame = c.frame;
    object->SetActive(true);
    EXPECT_EQ(skin->SharedMaterial(), origin);
    double played = 0;
    bool switched = false;
    while (played < 1.5 && !switched) {
      Engine::FrameDriver::Step(0.05);
      played += 0.05;
      switched = skin->SharedMaterial() == change;
    }
    EXPECT_EQ(controller->totalFrames, 10);
    if (c.switchesAt < 0) {
      EXPECT_FALSE(switched);
    } else {
      EXPECT_TRUE(switched);
      EXPECT_NEAR(played, c.switchesAt, 0.051);
    }
    // Another clip puts the usual material back once the named one returns.
    animation->SetClip(std::make_shared<Engine::AnimationClip>("idle"));
    Engine::FrameDriver::Step(0.05);
    animation->SetClip(clip);
    Engine::FrameDriver::Step(0.0);
    EXPECT_EQ(skin->SharedMaterial(), c.frame == 0 ? change : origin);
    Engine::SceneObject::DestroyNow(object.Get());
  }
}

}  // namespace
