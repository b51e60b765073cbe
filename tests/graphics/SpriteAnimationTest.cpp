// The sprite player: frame by elapsed time, looping, empty and unknown sequences.
#include "graphics/SpriteAnimation.h"

#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using SpriteAnimationTest = TestSupport::EngineFixture;

// The part of the name before its last dash picks the sequence and the part after it the index, so
// the name alone decides where a sprite lands. The tests compare pointers.
std::shared_ptr<Engine::Sprite> MakeSprite(const std::string& name) {
  return std::make_shared<Engine::Sprite>(name, nullptr, Engine::Rect{}, 0.5f, 0.5f, 100.0f);
}

TEST_F(SpriteAnimationTest, ShowsTheFrameOfTheElapsedTimeAndLoops) {
  auto frames = std::make_shared<SpriteFrames>(2);
  auto a = MakeSprite("fx-0"), b = MakeSprite("fx-1"), c = MakeSprite("fx-2");
  // The fourth sprite belongs to another sequence, so the loop below must wrap after three frames,
  // not four.
  frames->SetFrames({a, b, c, MakeSprite("none-0")});
  auto object = Engine::SceneObject::Create("fx");
  auto* renderer = object->AddComponent<Engine::SpriteRenderer>();
  auto* player = object->AddComponent<SpriteAnimation>();
  // The value works as seconds per frame: 0.3 s gives index 1, 0.6 s index 2, 0.8 s index 3, which
  // wraps to 0, and 1.1 s index 4, which wraps to 1.
  player->fps = 0.25f;
  player->SetSharedFrames(frames);
  player->Play("fx");
  Engine::FrameDriver::Step(0.1);  // start frame: the update runs too
  EXPECT_EQ(renderer->GetSprite(), a);
  const std::shared_ptr<Engine::Sprite> expected[] = {b, c, a, b};  // at 0.3, 0.6, 0.8, 1.1 s
  // These add to the 0.1 s already stepped.
  const double steps[] = {0.2, 0.3, 0.2, 0.3};
  for (int i = 0; i < 4; ++i) {
    Engine::FrameDriver::Step(steps[i]);
    EXPECT_EQ(renderer->GetSprite(), expected[i]) << i;
  }
  // The sequence survives the frames' Clear; an unknown name throws and leaves nothing playing.
  frames->Clear();
  // The total is now 1.35 s: index 5, which wraps to 2, the sprite c.
  Engine::FrameDriver::Step(0.25);
  EXPECT_EQ(renderer->GetSprite(), c);
  EXPECT_THROW(player->Play("missing"), std::out_of_range);
  EXPECT_EQ(player->Playing(), nullptr);
}

TEST_F(SpriteAnimationTest, AZeroFrameTimeOrAnEmptySequenceNeverCrashes) {
  auto frames = std::make_shared<SpriteFrames>(2);
  auto a = MakeSprite("fx-0"), b = MakeSprite("fx-1");
  frames->SetFrames({a, b});
  auto object = Engine::SceneObject::Create("fx");
  auto* renderer = object->AddComponent<Engine::SpriteRenderer>();
  auto* player = object->AddComponent<SpriteAnimation>();
  // With no time per frame there is no meaningful index, so the test asks only that some sprite is
  // shown, not which one.
  player->fps = 0;
  player->SetSharedFrames(frames);
  player->Play("fx");
  Engine::FrameDriver::StepFrames(3);
  EXPECT_NE(renderer->GetSprite(), nullptr);
  // Without shared frames Play leaves nothing playing and does not throw, unlike an unknown name
  // in frames that are set.
  player->SetSharedFrames(nullptr);
  player->Play("fx");
  EXPECT_EQ(player->Playing(), nullptr);
}

}  // namespace
