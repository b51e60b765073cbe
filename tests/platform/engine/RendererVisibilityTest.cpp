// Renderer visibility callbacks: only changes reach the object's receivers.
#include "platform/engine/RendererVisibility.h"

#include "platform/engine/MeshRenderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/VisibilityReceiver.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes each visibility callback into one string, plus for visible and minus for invisible, so a
// single comparison checks both how many arrived and in which order.
class Watcher : public Engine::Component, public Engine::VisibilityReceiver {
 public:
  std::string heard;
  void OnBecameVisible() override { heard += "+"; }
  void OnBecameInvisible() override { heard += "-"; }
};

class RendererVisibilityTest : public TestSupport::EngineFixture {};

TEST_F(RendererVisibilityTest, OnlyChangesAreReported) {
  auto object = Engine::SceneObject::Create("Torch");
  auto* renderer = object->AddComponent<Engine::MeshRenderer>();
  auto* watcher = object->AddComponent<Watcher>();
  // The first false is silent because a renderer starts out as not visible; after it, true, true,
  // false, false, true shrinks to three changes.
  for (bool visible : {false, true, true, false, false, true}) Engine::RendererVisibility::Report(*renderer, visible);
  EXPECT_EQ(watcher->heard, "+-+");
  EXPECT_TRUE(Engine::RendererVisibility::IsReportedVisible(*renderer));
}

}  // namespace
