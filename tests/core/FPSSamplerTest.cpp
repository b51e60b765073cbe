// The frame-rate sampler on the manual clock, including samples of no length and runaway rates.
#include "core/FPSSampler.h"

#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineFixture.h"

#include <limits>

namespace {

using Core::FPSSampler;
using Engine::FrameDriver;

// Expected rates come from a separate model of the sampler written in Python, which rounds every
// operation to a 32-bit float (struct.pack('f', ...)) and replays the engine's manual clock: each frame
// lasts the time the test advanced before it (the first one counts from start-up).
class FPSSamplerTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    object = Engine::SceneObject::Create("fps");
    sampler = object->AddComponent<FPSSampler>();
    FrameDriver::Step(1.0);  // real time 1 s; sampling starting at time 0 would never accumulate
  }

  Engine::Handle<Engine::SceneObject> object;
  FPSSampler* sampler = nullptr;  // owned by `object`
};

TEST_F(FPSSamplerTest, ASlowSecondLowersTheMinimumAndTheAverage) {
  Engine::Time::SetTargetFrameRate(30);
  sampler->BeginSample();
  EXPECT_EQ(sampler->MinFPS(), 30);
  FrameDriver::StepFrames(60, 1.0 / 30);
  EXPECT_EQ(sampler->MinFPS(), 29);  // 1 / (1/30 as a float) truncates to 29 each frame
  FrameDriver::StepFrames(10, 0.1);
  sampler->StopSample();
  EXPECT_EQ(sampler->MinFPS(), 5);
  EXPECT_EQ(sampler->AverageFPS(), 21);
  // Stopped: more frames and a second stop change nothing.
  FrameDriver::StepFrames(30, 1.0 / 30);
  sampler->StopSample();
  EXPECT_EQ(sampler->AverageFPS(), 21);
  EXPECT_EQ(sampler->MinFPS(), 5);
  sampler->BeginSample();  // sampling again
  EXPECT_EQ(sampler->MinFPS(), 30);
}

TEST_F(FPSSamplerTest, StopSampleWithoutASampleGivesZeroAndStops) {
  FrameDriver::Reset();  // real time back to 0: the sample would span no time at all
  object = Engine::SceneObject::Create("fps");
  sampler = object->AddComponent<FPSSampler>();
  Engine::Time::SetTargetFrameRate(30);
  sampler->StopSample();
  EXPECT_EQ(sampler->AverageFPS(), 0);
  EXPECT_EQ(sampler->MinFPS(), 0);
}

TEST_F(FPSSamplerTest, SampleOfNoLengthGivesZeroInsteadOfDividingByZero) {
  Engine::Time::SetTargetFrameRate(30);
  sampler->BeginSample();
  FrameDriver::StepFrames(3, 0);  // frames counted, no time passed: the sum is 111 over 0 s
  sampler->StopSample();
  EXPECT_EQ(sampler->AverageFPS(), 0);
}

TEST_F(FPSSamplerTest, RatesBeyondIntSaturateInsteadOfWrapping) {
  Engine::Time::SetTargetFrameRate(30);
  sampler->BeginSample();
  // Zero-length frames smooth the frame time towards 0, so 1 / deltaTime runs past the int range.
  FrameDriver::StepFrames(400, 0);
  FrameDriver::Step(1.0);
  sampler->StopSample();
  EXPECT_EQ(sampler->MinFPS(), 30);
  EXPECT_EQ(sampler->AverageFPS(), std::numeric_limits<int>::max());
}

TEST_F(FPSSamplerTest, WithoutATargetFrameRateEveryRateIsZero) {
  ASSERT_EQ(Engine::Time::TargetFrameRate(), -1);  // unpaced
  sampler->BeginSample();
  FrameDriver::StepFrames(60, 1.0 / 30);
  sampler->StopSample();
  EXPECT_EQ(sampler->MinFPS(), 0);
  EXPECT_EQ(sampler->AverageFPS(), 0);
}

}  // namespace
