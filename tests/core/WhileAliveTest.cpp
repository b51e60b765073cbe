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

// An owner without Alive(): only its destruction counts.
class PlainOwner : public Engine::Component {
 public:
  int calls = 0;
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

// Destroyed is gone even while someone still holds the object; and an owner the body destroys stays
// valid until the body returns (ASan reports the write below otherwise).
TEST_F(WhileAliveTest, SkipsADestroyedOwnerStillHeldAndKeepsTheOwnerThroughTheCall) {
  Engine::SceneObject* object = Engine::SceneObject::Create("held").Get();
  auto* held = object->AddComponent<PlainOwner>();
  const std::shared_ptr<Engine::Object> keep = held->shared_from_this();
  auto skipped = WhileAlive(*held, [](PlainOwner& self) { ++self.calls; });
  Engine::SceneObject::DestroyNow(object);
  skipped();
  EXPECT_EQ(held->calls, 0);

  Engine::SceneObject* other = Engine::SceneObject::Create("self-destroying").Get();
  auto* owner = other->AddComponent<PlainOwner>();
  int ran = 0;
  auto destroying = WhileAlive(*owner, [other, &ran](PlainOwner& self) {
    Engine::SceneObject::DestroyNow(other);
    ++self.calls;
    ++ran;
  });
  destroying();
  destroying();  // gone now
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace Core
