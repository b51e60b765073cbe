// Tests of the login camera's sway: limits, overshoot, pauses for animations, broken and extreme gyroscope readings.
#include "launcher/LauncherCameraGyro.h"

#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Gyroscope.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Engine::FrameDriver;
using Engine::Gyroscope;
using Engine::Vector3;

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();
// The values differ from axis to axis, so a mix-up of x and y shows in the results.
const Vector3 StartEuler{10, 20, 0};
const Vector3 StartPosition{1, 2, 3};

// Drives the component as the engine does: a reading is fed, frames are stepped, and then both the
// stored pose and the camera's transform are read.
class LauncherCameraGyroTest : public TestSupport::EngineFixture {
 protected:
  // Order matters: whether there is a sensor and the start pose must be set before the first
  // frame, because the component checks the one and records the other as it starts.
  LauncherCameraGyro* Make(bool gyroscope = true) {
    Gyroscope::SetSupported(gyroscope);
    camera = Engine::SceneObject::Create("Main Camera");
    camera->GetTransform()->SetLocalEulerAngles(StartEuler);
    camera->GetTransform()->SetPosition(StartPosition);
    auto* gyro = camera->AddComponent<LauncherCameraGyro>();
    FrameDriver::Step();  // starts
    return gyro;
  }
  // Sets the rotation rate alone; the unbiased rate and the user acceleration stay zero. The
  // reading remains in force for each frame until the next feed.
  static void Feed(const Vector3& rate) { Gyroscope::Feed(rate, {}, {}); }
  void Run(int frames) { FrameDriver::StepFrames(frames); }
  Vector3 Euler() const { return camera->GetTransform()->LocalEulerAngles(); }
  Vector3 Position() const { return camera->GetTransform()->Position(); }
  // The camera's pose lies within the limits (1 degree, 1 unit) around its start pose, and is finite.
  void ExpectWithinLimits(const LauncherCameraGyro& gyro) {
    // The extra 0.0001 allows for float rounding. The z values are compared exactly because the
    // sway must not touch them. A failed ASSERT leaves only this helper, so the calling test runs
    // on.
    const Vector3 e = gyro.CurEuler(), p = gyro.CurPosion();
    for (float v : {e.x, e.y, e.z, p.x, p.y, p.z}) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LE(std::fabs(e.x - StartEuler.x), 1.0001f);
    EXPECT_LE(std::fabs(e.y - StartEuler.y), 1.0001f);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_LE(std::fabs(p.x - StartPosition.x), 1.0001f);
    EXPECT_LE(std::fabs(p.y - StartPosition.y), 1.0001f);
    EXPECT_EQ(p.z, StartPosition.z);
    // The stored position must also have reached the transform, not just been computed.
    const Vector3 applied = Position();
    EXPECT_NEAR(applied.x, p.x, 1e-4f);
    EXPECT_NEAR(applied.y, p.y, 1e-4f);
  }

  Engine::Handle<Engine::SceneObject> camera;
};

TEST_F(LauncherCameraGyroTest, StartRecordsThePoseAndSetsUpTheGyroscope) {
  auto* gyro = Make();
  EXPECT_TRUE(gyro->isCanUse);
  EXPECT_TRUE(Gyroscope::Enabled());
  EXPECT_FLOAT_EQ(Gyroscope::UpdateInterval(), 0.1f / 30);
  EXPECT_NEAR(gyro->m_camera_init_euler.x, 10, 1e-3f);
  EXPECT_NEAR(gyro->m_camera_init_euler.y, 20, 1e-3f);
  EXPECT_FLOAT_EQ(gyro->m_camera_init_posion.y, 2);
}

TEST_F(LauncherCameraGyroTest, WithoutAGyroscopeTheCameraNeverMoves) {
  auto* gyro = Make(false);
  // The reading is large enough to show at once: 5 would turn the camera 0.1 degrees a frame.
  Feed({5, 5, 5});  // a feed reaches no camera on a device without the sensor
  Run(30);
  EXPECT_FALSE(gyro->isCanUse);
  EXPECT_NEAR(Euler().x, 10, 1e-3f);
  EXPECT_FLOAT_EQ(Position().y, 2);
}

TEST_F(LauncherCameraGyroTest, RotationTurnsOneAxisAndShiftsTheOther) {
  auto* gyro = Make();
  Feed({1, -0.5f, 9});  // input 0.1, -0.05: steps of 0.02 and -0.01 a frame; z is ignored
  Run(10);
  EXPECT_NEAR(gyro->CurEuler().x, 10.2f, 1e-4f);
  EXPECT_NEAR(gyro->CurEuler().y, 19.9f, 1e-4f);
  EXPECT_NEAR(gyro->CurPosion().y, 2.2f, 1e-4f);  // the x rotation moves the camera vertically
  EXPECT_NEAR(gyro->CurPosion().x, 0.9f, 1e-4f);  // the y rotation horizontally
  // The angles read back from the transform get a wider tolerance than the stored ones.
  EXPECT_NEAR(Euler().x, 10.2f, 1e-3f);
  EXPECT_NEAR(Euler().y, 19.9f, 1e-3f);
  ExpectWithinLimits(*gyro);
}

TEST_F(LauncherCameraGyroTest, PastTheLimitAndBackTheCameraWaitsUntilTheOvershootIsWorkedOff) {
  auto* gyro = Make();
  Feed({10, 0, 0});  // 0.2 degrees a frame
  Run(5);
  // Five steps of 0.2 bring the rotation from 10 exactly to its limit of 11, with nothing left
  // over yet.
  EXPECT_NEAR(gyro->CurEuler().x, 11, 1e-4f);
  Run(3);  // three frames past the limit: 0.6 of overshoot
  EXPECT_NEAR(gyro->CurEuler().x, 11, 1e-4f);
  EXPECT_NEAR(gyro->m_gyro_Overmax_x, 0.6f, 1e-4f);
  ExpectWithinLimits(*gyro);
  Feed({-10, 0, 0});
  Run(2);
  // Two frames back take 0.4 off the overshoot of 0.6, so 0.2 remains and neither rotation nor
  // position may move.
  EXPECT_NEAR(gyro->CurEuler().x, 11, 1e-4f);  // still working it off
  EXPECT_NEAR(gyro->CurPosion().y, 3, 1e-4f);
  Run(3);
  // The third frame uses up the last 0.2 and the other two turn the camera back to about 10.6. The
  // bound also admits 10.8, in case a rounding remainder costs one more frame.
  EXPECT_LT(gyro->CurEuler().x, 10.85f);  // following again
  Run(30);
  EXPECT_NEAR(gyro->CurEuler().x, 9, 1e-3f);  // the other limit
  ExpectWithinLimits(*gyro);
}

TEST_F(LauncherCameraGyroTest, BrokenReadingsAreIgnoredAndExtremeOnesStayWithinTheLimits) {
  struct Case {
    const char* name;
    Vector3 reading;
    // When false, the reading is finite and must push the camera to a limit without breaking its
    // numbers.
    bool ignored;  // the camera holds its pose for that frame
  };
  const Case cases[] = {
      {"nan x", {Nan, 0, 0}, true},       {"nan y", {0, Nan, 0}, true},   {"nan z", {0, 0, Nan}, true},
      {"inf x", {Inf, 0, 0}, true},       {"-inf y", {0, -Inf, 0}, true}, {"huge x", {1e30f, 0, 0}, false},
      {"max y", {0, -std::numeric_limits<float>::max(), 0}, false},      {"huge both", {-1e38f, 1e38f, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh engine, so no overshoot or reading carries over; Make then
    // builds a new camera.
    TestSupport::ResetProcessState();
    auto* gyro = Make();
    // A small sound movement first, 0.01 a frame, so that holding the pose can be told from
    // returning to the start.
    Feed({0.5f, 0.5f, 0});
    Run(3);
    const Vector3 before = gyro->CurEuler();
    Feed(c.reading);
    Run(60);
    ExpectWithinLimits(*gyro);
    if (c.ignored) {
      EXPECT_EQ(gyro->CurEuler().x, before.x);
      EXPECT_EQ(gyro->CurEuler().y, before.y);
      // The broken value must not enter the overshoot either: once NaN, a running sum stays NaN
      // and the camera would never move again.
      EXPECT_FLOAT_EQ(gyro->m_gyro_Overmax_x, 0);
      // Not frozen: the next sound reading moves the camera again.
      Feed({0.5f, 0.5f, 0});
      Run(1);
      EXPECT_GT(gyro->CurEuler().x, before.x);
    } else {
      // Not frozen either: a turn back of the same size works the overshoot off and carries the camera
      // past its start pose towards the other limit.
      Feed({-c.reading.x, -c.reading.y, 0});
      // 200 frames back against 60 forward leave ample room to work off the overshoot and cross
      // the start pose.
      Run(200);
      ExpectWithinLimits(*gyro);
      if (c.reading.x != 0) {
        // The sign factor makes a move against the first reading count as positive. After a huge
        // positive x the rotation has to end below 9.8; after a huge negative y, in the check
        // below, above 20.2.
        EXPECT_GT((gyro->CurEuler().x - StartEuler.x) * (c.reading.x > 0 ? -1 : 1), 0.2f);
      }
      if (c.reading.y != 0) {
        EXPECT_GT((gyro->CurEuler().y - StartEuler.y) * (c.reading.y > 0 ? -1 : 1), 0.2f);
      }
    }
  }
}

TEST_F(LauncherCameraGyroTest, ANaNFactorIsIgnoredToo) {
  auto* gyro = Make();
  // The reading itself is sound and the NaN comes in through the factor, so checking the raw
  // reading alone would not catch it.
  gyro->SetGyroFactor(Nan);
  Feed({1, 1, 0});
  Run(5);
  ExpectWithinLimits(*gyro);
  EXPECT_NEAR(gyro->CurEuler().x, 10, 1e-3f);
}

TEST_F(LauncherCameraGyroTest, InputTypeChoosesTheReading) {
  struct Case {
    EGyroInputType type;
    float expectedX;  // x rotation after one frame
  };
  for (const Case c : {Case{EGyroInputType::RotateRate, 10.02f}, Case{EGyroInputType::RotateRateUniased, 10.04f},
                       Case{EGyroInputType::UserAcceleration, 10.06f}}) {
    TestSupport::ResetProcessState();
    auto* gyro = Make();
    gyro->SetGyroInputType(c.type);
    // Three different values, so the result names its source: at 0.02 degrees per unit, 1, 2 and 3
    // give 10.02, 10.04 and 10.06.
    Gyroscope::Feed({1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    Run(1);
    EXPECT_NEAR(gyro->CurEuler().x, c.expectedX, 1e-4f) << static_cast<int>(c.type);
  }
}

TEST_F(LauncherCameraGyroTest, UnknownInputTypeLogsAndKeepsThePreviousInput) {
  auto* gyro = Make();
  Feed({1, 0, 0});
  Run(1);
  // The setter accepts the unknown value; the error is logged as frames run, once in each of the
  // two below.
  gyro->SetGyroInputType(static_cast<EGyroInputType>(7));
  Feed({5, 5, 5});
  Run(2);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "GyroInputTypeNot defined: 7"), 2);
  // One frame before the change and two after, each 0.02. Had the new reading of 5 been used, the
  // rotation would be 10.22 and y would have moved too.
  EXPECT_NEAR(gyro->CurEuler().x, 10.06f, 1e-4f);  // the previous input, 0.02 a frame
  EXPECT_NEAR(gyro->CurEuler().y, 20, 1e-4f);
}

TEST_F(LauncherCameraGyroTest, SwayPausesWhileAnAnimationPlaysAndResumesFromTheStoredPose) {
  auto* gyro = Make();
  auto clip = std::make_shared<Engine::AnimationClip>("fly");
  Engine::TransformTrack track;
  // The clip moves the camera to between 5 and 6 on each axis, far outside the sway's limits, so
  // it is clear which of the two placed it.
  track.positions = {{0, {5, 5, 5}}, {1, {6, 6, 6}}};
  clip->SetTrack(track);
  auto* animation = camera->AddComponent<Engine::Animation>();
  animation->SetPlayAutomatically(false);
  animation->AddClip(clip, "fly");
  gyro->ani = Engine::Handle<Engine::Animation>(animation);
  Feed({1, 0, 0});
  Run(5);
  const Vector3 stored = gyro->CurPosion();
  ASSERT_TRUE(animation->Play("fly"));
  Run(10);
  // The reading is still in force, yet the stored pose does not build up while the clip plays;
  // otherwise the camera would jump on resuming.
  EXPECT_EQ(gyro->CurPosion().y, stored.y);
  EXPECT_GT(Position().x, 4.0f);  // the animation moved the camera
  animation->Stop();
  Run(1);
  EXPECT_NEAR(Position().x, stored.x, 1e-4f);  // back at once
  // The first frame after the stop already adds its own step of 0.02 to the stored position.
  EXPECT_NEAR(Position().y, stored.y + 0.02f, 1e-4f);
}

TEST_F(LauncherCameraGyroTest, ClampAndScreenRect) {
  struct Case {
    float value, init, offset, expected;
  };
  // The sign of the offset picks the side: 1 caps the value at init + 1, and -1 keeps it from
  // falling below init - 1, so 0.5 passes unchanged. With an offset of 0, the value 3 comes back
  // as init, 2.
  for (const Case c : {Case{5, 0, 1, 1}, Case{-5, 0, -1, -1}, Case{0.5f, 0, -1, 0.5f}, Case{3, 2, 0, 2}})
    EXPECT_EQ(LauncherCameraGyro::ClampFloat(c.value, c.init, c.offset), c.expected);
  Engine::Screen::SetSize(1000, 500);
  // The arguments are fractions of the screen, x and width of 1000 and y and height of 500: 0.1
  // and 0.2 both give 100, 0.5 gives 500 and 0.4 gives 200.
  const Engine::Rect r = LauncherCameraGyro::GetRect(0.1f, 0.2f, 0.5f, 0.4f);
  EXPECT_FLOAT_EQ(r.x, 100);
  EXPECT_FLOAT_EQ(r.y, 100);
  EXPECT_FLOAT_EQ(r.width, 500);
  EXPECT_FLOAT_EQ(r.height, 200);
}

}  // namespace
