// The scene-component singleton base.
#include "core/SingletonBehaviour.h"

#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using SingletonBehaviourTest = TestSupport::EngineFixture;

class Manager : public Core::SingletonBehaviour<Manager> {
 protected:
  void OnWake() override {
    SingletonBehaviour::OnWake();
    // Takes over as the instance each time a copy wakes, so the newest copy replaces an earlier
    // one.
    sInstance = this;
  }
};

TEST_F(SingletonBehaviourTest, SingletonBehaviourIsSetOnWakeAndClearedOnlyByItsOwnDestroy) {
  EXPECT_EQ(Manager::Instance(), nullptr);
  auto first = Engine::SceneObject::Create("first");
  // AddComponent runs OnWake before it returns, so the instance is already set on the next line.
  auto* a = first->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), a);
  auto second = Engine::SceneObject::Create("second");
  auto* b = second->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), b);
  // The stored instance is b by now, so destroying first must not clear it; only destroying second
  // does.
  Engine::SceneObject::DestroyNow(first.Get());  // a stray copy going away leaves the live one
  EXPECT_EQ(Manager::Instance(), b);
  Engine::SceneObject::DestroyNow(second.Get());
  EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
