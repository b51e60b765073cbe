// Completions bound to an engine object: skipped once it is destroyed or no longer alive.
#include "core/WhileAlive.h"

#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace Core {
namespace {

class Owner : public Engine::Component {
 public:
  bool alive = true;
  int calls = 0;
  bool Alive() const { return alive && !IsDestroyed(); }
};

class WhileAliveTest : public TestSupport::EngineFixture {};

TEST_F(WhileAliveTest, RunsOnlyWhileTheOwnerLives) {
  Engine::SceneObject* object = Engine::SceneObject::Create("owner").Get();
  auto* owner = object->AddComponent<Owner>();
  int sum = 0;
  auto callback = WhileAlive(*owner, [&sum](Owner& self, int value) {
    ++self.calls;
    sum += value;
  });
  callback(2);
  owner->alive = false;  // Alive() says no: skipped
  callback(3);
  owner->alive = true;
  callback(4);
  EXPECT_EQ(owner->calls, 2);
  Engine::SceneObject::DestroyNow(object);
  callback(5);  // the owner is gone: nothing is touched
  EXPECT_EQ(sum, 6);
}

}  // namespace
}  // namespace Core
