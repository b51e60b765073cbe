// Frame driver: clocks, fixed steps, scene tree queries and a long headless run.
#include "platform/engine/FrameDriver.h"

#include <thread>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::FrameDriver;
using Engine::SceneObject;
using Engine::Time;

using FrameDriverTest = TestSupport::EngineFixture;

TEST_F(FrameDriverTest, ManualClockAdvancesExactly) {
  EXPECT_EQ(Time::FrameCount(), 0);
  FrameDriver::Step(0.25);
  EXPECT_EQ(Time::FrameCount(), 1);
  EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 0.25f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.25f);  // the first frame counts from start-up
  FrameDriver::Step(0.5);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 0.75f);
  Time::SetTimeScale(2);
  FrameDriver::Step(0.5);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f);
  EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 1.75f);
  EXPECT_FLOAT_EQ(Time::UnscaledTime(), 1.25f);
  FrameDriver::AdvanceClock(0.125);  // real time moves between frames, game time does not
  EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 1.375f);
  EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 1.75f);
}

class FixedCounter : public Engine::Component {
 public:
  int steps = 0;
  float seenDelta = 0;

 protected:
  void OnFixedStep() override {
    ++steps;
    seenDelta = Time::DeltaTime();
  }
};

TEST_F(FrameDriverTest, FixedStepsCatchUpWithABoundedBacklog) {
  auto object = SceneObject::Create("A");
  auto* counter = object->AddComponent<FixedCounter>();
  FrameDriver::Step();  // starts the component
  FrameDriver::Step(0.06);
  EXPECT_EQ(counter->steps, 3);  // the first frame's step ran before the component started
  EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
  int before = counter->steps;
  FrameDriver::Step(10);  // a long stall runs at most ten steps
  EXPECT_EQ(counter->steps - before, 10);
  FrameDriver::Step(0.02);
  EXPECT_EQ(counter->steps - before, 11);
}

TEST_F(FrameDriverTest, FindAndKeepAcrossLoads) {
  auto root = SceneObject::Create("Root");
  auto child = SceneObject::Create("Child");
  child->SetParent(root.Get());
  EXPECT_EQ(SceneObject::Find("Child"), child.Get());
  EXPECT_EQ(root->FindChild("Child"), child.Get());
  root->SetActive(false);
  EXPECT_EQ(SceneObject::Find("Child"), nullptr);  // only objects active in the hierarchy are found
  root->KeepAcrossLoads();
  EXPECT_TRUE(child->KeptAcrossLoads());
  child->KeepAcrossLoads();  // refused for a child: warned, nothing changes
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "root objects"), 1);
}

TEST_F(FrameDriverTest, MainThreadIsTheProcessThread) {
  EXPECT_TRUE(FrameDriver::IsMainThread());
  bool other = true;
  std::thread([&] { other = FrameDriver::IsMainThread(); }).join();
  EXPECT_FALSE(other);
}

class Churn : public Engine::Component {
 protected:
  void OnUpdate() override {
    int frame = Time::FrameCount();
    if (frame % 7 == 0) SceneObject::Create("spawn")->AddComponent<Churn>();
    if (frame % 5 == 0) SceneObject::Destroy(Owner());
    if (frame % 11 == 0) Invoke("Nothing", 0.05f);
  }
};

TEST_F(FrameDriverTest, HeadlessSmokeRunOfThreeHundredFrames) {
  for (int i = 0; i < 5; ++i) SceneObject::Create("seed")->AddComponent<Churn>();
  Time::SetTargetFrameRate(30);
  int frames = 0;
  EXPECT_FALSE(FrameDriver::RunUntil([&] { return ++frames >= 1000; }, 300));
  EXPECT_EQ(Time::FrameCount(), 300);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 10.0f, 1e-3);
}

}  // namespace
