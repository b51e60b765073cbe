// Components of a script type added to scene objects through the non-template AddComponent path.
#include "platform/script/ScriptType.h"

#include <memory>

#include "tests/support/EngineFixture.h"

namespace {

using Engine::LogLevel;

class Counter : public Engine::Component {
 public:
  int wakes = 0;

 protected:
  void OnWake() override { ++wakes; }
};

class ScriptTypeTest : public TestSupport::EngineFixture {};

TEST_F(ScriptTypeTest, EachAddMakesAFreshComponent) {
  Script::ScriptType type("Counter", "Host", [] { return std::make_shared<Counter>(); });
  auto object = Engine::SceneObject::Create("Main");
  auto* first = dynamic_cast<Counter*>(type.AddComponentTo(*object));
  auto* second = dynamic_cast<Counter*>(type.AddComponentTo(*object));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->wakes, 1);
  EXPECT_EQ(object->GetComponents<Counter>().size(), 2u);
}

TEST_F(ScriptTypeTest, ComponentThatAlreadyHasAnOwnerIsNotAddedAgain) {
  auto shared = std::make_shared<Counter>();
  Script::ScriptType type("Counter", "Host", [shared] { return shared; });
  auto first = Engine::SceneObject::Create("First");
  auto second = Engine::SceneObject::Create("Second");
  ASSERT_EQ(type.AddComponentTo(*first), shared.get());
  EXPECT_EQ(type.AddComponentTo(*second), nullptr);
  EXPECT_EQ(shared->Owner(), first.Get());
  EXPECT_EQ(shared->wakes, 1);
  EXPECT_TRUE(second->Components().empty());
  EXPECT_EQ(CountLogged(LogLevel::Error, "already has an owner"), 1);
  EXPECT_EQ(second->AddComponent(std::shared_ptr<Engine::Component>()), nullptr);
}

TEST_F(ScriptTypeTest, DestroyedObjectGetsNoComponent) {
  int made = 0;
  Script::ScriptType type("Counter", "Host", [&made] {
    ++made;
    return std::make_shared<Counter>();
  });
  auto handle = Engine::SceneObject::Create("Gone");
  // Kept alive past its destruction, as a caller holding a stale pointer in the same frame would see it.
  auto object = std::static_pointer_cast<Engine::SceneObject>(handle->shared_from_this());
  Engine::SceneObject::DestroyNow(object.get());
  EXPECT_EQ(type.AddComponentTo(*object), nullptr);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(CountLogged(LogLevel::Error, "destroyed object"), 1);
}

}  // namespace
