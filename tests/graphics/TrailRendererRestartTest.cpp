// The trail is cleared at every enabling, and an object without a trail is fine.
#include "graphics/TrailRendererRestart.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/TrailRenderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using TrailRendererRestartTest = TestSupport::EngineFixture;

TEST_F(TrailRendererRestartTest, ClearsTheTrailAtEveryEnabling) {
  auto object = Engine::SceneObject::Create("arrow");
  auto* trail = object->AddComponent<Engine::TrailRenderer>();
  auto* restart = object->AddComponent<TrailRendererRestart>();
  EXPECT_EQ(trail->ClearCount(), 1);
  object->SetActive(false);
  object->SetActive(true);
  restart->SetEnabled(false);
  restart->SetEnabled(true);
  EXPECT_EQ(trail->ClearCount(), 3);
  Engine::SceneObject::Create("bare")->AddComponent<TrailRendererRestart>();
}

}  // namespace
