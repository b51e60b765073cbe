// The legacy animation component: states by name, and the type templates add with its clips.
#include "platform/engine/Animation.h"

#include "platform/engine/ComponentTypes.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

namespace {

using AnimationTest = TestSupport::EngineFixture;

TEST_F(AnimationTest, TemplatesAddItWithTheLengthsOfItsClips) {
  ASSERT_TRUE(Engine::ComponentTypes::IsRegistered("Animation"));
  auto object = Engine::SceneObject::Create("logo");
  const nlohmann::json fields = {
      {"clips", {{{"name", "intro"}, {"length", 2.5}}, {{"name", "loop"}}, {{"name", "bad"}, {"length", -1}}, 7}}};
  auto* animation = dynamic_cast<Engine::Animation*>(
      Engine::ComponentTypes::Add(*object, "Animation", Engine::SerializedFields(&fields, nullptr)));
  ASSERT_NE(animation, nullptr);
  ASSERT_EQ(animation->States().size(), 3u);
  EXPECT_FLOAT_EQ(animation->GetState("intro")->length, 2.5f);
  EXPECT_FLOAT_EQ(animation->GetState("loop")->length, 0);
  EXPECT_FLOAT_EQ(animation->GetState("bad")->length, 0);
  EXPECT_EQ(animation->GetState("Intro"), nullptr);
  animation->AddClip("intro", 1);
  EXPECT_EQ(animation->States().size(), 3u);
  EXPECT_FLOAT_EQ(animation->GetState("intro")->length, 1);
}

}  // namespace
