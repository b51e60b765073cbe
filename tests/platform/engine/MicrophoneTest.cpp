// The microphone stand-in: no device on a headless machine, and a test device recorded on the render's clock.
#include "platform/engine/Microphone.h"

#include "platform/engine/AudioClip.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::FrameDriver;
using Engine::Microphone;

using MicrophoneTest = TestSupport::EngineFixture;

// With no device, Start gives null and the queries answer false and 0, so callers have to check
// the clip before using it.
TEST_F(MicrophoneTest, AHeadlessMachineHasNone) {
  EXPECT_TRUE(Microphone::Devices().empty());
  EXPECT_EQ(Microphone::Start("", true, 1, 44100), nullptr);
  EXPECT_FALSE(Microphone::IsRecording(""));
  EXPECT_EQ(Microphone::GetPosition(""), 0);
}

TEST_F(MicrophoneTest, ATestDeviceFillsALoopingClipFrameByFrame) {
  // The generator turns the running sample index into a ramp that repeats every 1000 samples, so a
  // value read back tells which sample was written there.
  Microphone::AddTestDevice("Test Mic", [](std::int64_t i) { return static_cast<float>(i % 1000) / 1000; });
  EXPECT_EQ(Microphone::Devices(), std::vector<std::string>{"Test Mic"});
  auto clip = Microphone::Start("", true, 1, 44100);  // "" is the first device
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Samples(), 44100);
  EXPECT_EQ(clip->Channels(), 1);
  EXPECT_TRUE(Microphone::IsRecording("Test Mic"));
  EXPECT_EQ(Microphone::GetPosition("Test Mic"), 0);
  FrameDriver::Step(1.0 / 60);  // 735 samples a frame at 44.1 kHz
  EXPECT_EQ(Microphone::GetPosition(""), 735);
  std::vector<float> got(2);
  // Offset 733 reads the last two of the 735 samples recorded so far.
  clip->GetData(got, 733);
  EXPECT_FLOAT_EQ(got[0], 0.733f);
  EXPECT_FLOAT_EQ(got[1], 0.734f);
  for (int i = 0; i < 60; ++i) FrameDriver::Step(1.0 / 60);  // past the end: wraps around
  // After 61 frames 61 * 735 = 44835 samples were recorded; less one lap of 44100, the position is
  // 735 again.
  EXPECT_EQ(Microphone::GetPosition(""), 61 * 735 - 44100);
  clip->GetData(got, 0);
  // Slot 0 now holds sample 44100, whose value is 100 / 1000 = 0.1; the first lap had left 0
  // there.
  EXPECT_FLOAT_EQ(got[0], static_cast<float>(44100 % 1000) / 1000);  // overwritten by the second lap
  Microphone::End("Test Mic");
  EXPECT_FALSE(Microphone::IsRecording(""));
  FrameDriver::Step(1.0 / 60);
  EXPECT_EQ(Microphone::GetPosition(""), 0);
}

TEST_F(MicrophoneTest, WithoutLoopingTheRecordingEndsWhenTheClipIsFull) {
  Microphone::AddTestDevice("Test Mic", [](std::int64_t) { return 0.5f; });
  auto clip = Microphone::Start("Test Mic", false, 1, 8000);
  ASSERT_NE(clip, nullptr);
  // One second at 8000 Hz fills after about 60 frames, so 70 frames run clearly past the end. The
  // last sample, 7999, must still have been written.
  for (int i = 0; i < 70; ++i) FrameDriver::Step(1.0 / 60);
  EXPECT_FALSE(Microphone::IsRecording("Test Mic"));
  std::vector<float> last(1);
  clip->GetData(last, 7999);
  EXPECT_EQ(last[0], 0.5f);
  // Test devices are process-wide state: the reset removes them, so they do not leak into the next
  // test.
  TestSupport::ResetProcessState();
  EXPECT_TRUE(Microphone::Devices().empty());
}

}  // namespace
