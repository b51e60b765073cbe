// Contact reports of the physics stand-in: both sides told, the relative velocity, walks that survive destruction.
#include "platform/engine/Physics.h"

#include "platform/engine/Collider.h"
#include "platform/engine/ContactReceiver.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Reports contacts by calling Physics directly and compares the order in which listeners on both
// objects hear of them. Each listener appends a line to this one shared log, which SetUp empties,
// so a single comparison covers who was told, in what order and about which collider. The last
// test destroys objects from inside a callback and checks who is still told.
std::vector<std::string>& Heard() {
  static std::vector<std::string> heard;
  return heard;
}

// Writes its tag, the kind of contact and the name of the other collider's object, so two
// listeners on one object stay distinguishable in the log.
class Listener : public Engine::Component, public Engine::ContactReceiver {
 public:
  std::string tag = "L";
  std::function<void()> onEnter;  // run after recording an enter
  void OnTriggerEnter(Engine::Collider& other) override {
    // Recorded before the hook runs, so the line is there even when the hook destroys this
    // listener.
    Heard().push_back(tag + " enter " + other.Owner()->Name());
    if (onEnter) onEnter();
  }
  void OnTriggerStay(Engine::Collider& other) override { Heard().push_back(tag + " stay " + other.Owner()->Name()); }
  void OnTriggerExit(Engine::Collider& other) override { Heard().push_back(tag + " exit " + other.Owner()->Name()); }
  void OnCollisionEnter(const Engine::Collision& c) override {
    // The speed is cut to a whole number to keep the text exact: a velocity of {3, 0, 4} gives 5.
    Heard().push_back(tag + " hit " + c.collider->Owner()->Name() + " " + std::to_string(int(c.relativeVelocity.Magnitude())));
  }
  void OnCollisionExit(const Engine::Collision& c) override { Heard().push_back(tag + " part " + c.collider->Owner()->Name()); }
};

class PhysicsTest : public TestSupport::EngineFixture {
 public:
  // Also called by hand for each row of the destruction test, so it must build a complete new
  // scene every time.
  void SetUp() override {
    EngineFixture::SetUp();
    Heard().clear();
    volume_ = Engine::SceneObject::Create("Volume");
    walker_ = Engine::SceneObject::Create("Walker");
    volumeCollider_ = volume_->AddComponent<Engine::Collider>();
    volumeCollider_->IsTrigger = true;
    walkerCollider_ = walker_->AddComponent<Engine::Collider>();
  }
  Engine::Handle<Engine::SceneObject> volume_, walker_;
  Engine::Collider* volumeCollider_ = nullptr;
  Engine::Collider* walkerCollider_ = nullptr;
};

TEST_F(PhysicsTest, BothSidesHearEachContactWithTheOtherCollider) {
  auto* inVolume = volume_->AddComponent<Listener>();
  inVolume->tag = "V";
  walker_->AddComponent<Listener>()->tag = "W";
  Engine::Physics::TriggerEnter(*volumeCollider_, *walkerCollider_);
  Engine::Physics::TriggerStay(*volumeCollider_, *walkerCollider_);
  Engine::Physics::TriggerExit(*volumeCollider_, *walkerCollider_);
  // The walker comes first here, so its listener is told first; the trigger calls above start with
  // the volume. Both sides log the same speed.
  Engine::Physics::CollisionEnter(*walkerCollider_, *volumeCollider_, {3, 0, 4});
  Engine::Physics::CollisionExit(*walkerCollider_, *volumeCollider_);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"V enter Walker", "W enter Volume", "V stay Walker", "W stay Volume",
                                               "V exit Walker", "W exit Volume", "W hit Volume 5", "V hit Walker 5",
                                               "W part Volume", "V part Walker"}));
}

TEST_F(PhysicsTest, DisabledReceiversHearNothing) {
  // Two ways of being silent: a disabled component on an active object, and an enabled one on an
  // inactive object.
  volume_->AddComponent<Listener>()->SetEnabled(false);
  walker_->SetActive(false);
  walker_->AddComponent<Listener>();
  Engine::Physics::TriggerEnter(*volumeCollider_, *walkerCollider_);
  EXPECT_TRUE(Heard().empty());
}

TEST_F(PhysicsTest, DestructionInsideACallbackEndsOrShortensTheWalkSafely) {
  struct Row {
    const char* name;
    std::function<void(PhysicsTest&, Listener& first)> destroy;  // run by the first receiver's enter
    std::vector<std::string> heard;
  };
  // Volume carries A and then B, Walker carries W. Losing a single receiver skips at most that
  // one, while losing either object ends the walk after A.
  const Row rows[] = {
      {"the receiver destroys itself", [](PhysicsTest&, Listener& first) { Engine::SceneObject::DestroyNow(&first); },
       {"A enter Walker", "B enter Walker", "W enter Volume"}},
      {"the next receiver is destroyed",
       [](PhysicsTest& t, Listener&) { Engine::SceneObject::DestroyNow(t.volume_->GetComponents<Listener>()[1]); },
       {"A enter Walker", "W enter Volume"}},
      {"the other object is destroyed", [](PhysicsTest& t, Listener&) { Engine::SceneObject::DestroyNow(t.walker_.Get()); },
       {"A enter Walker"}},
      {"the own object is destroyed", [](PhysicsTest& t, Listener&) { Engine::SceneObject::DestroyNow(t.volume_.Get()); },
       {"A enter Walker"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The framework has already called SetUp once; this call gives the row fresh objects and an
    // empty log, and the TearDown below closes the row.
    SetUp();
    auto* first = volume_->AddComponent<Listener>();
    first->tag = "A";
    volume_->AddComponent<Listener>()->tag = "B";
    walker_->AddComponent<Listener>()->tag = "W";
    // Capturing the row by reference is enough, because the contact is reported within the same
    // iteration.
    first->onEnter = [this, first, &row] { row.destroy(*this, *first); };
    Engine::Physics::TriggerEnter(*volumeCollider_, *walkerCollider_);
    EXPECT_EQ(Heard(), row.heard);
    // A frame must still run after the destruction.
    Engine::FrameDriver::Step();
    TearDown();
  }
}

}  // namespace
