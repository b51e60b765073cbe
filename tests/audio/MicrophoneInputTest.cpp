// Tests of the microphone input: recording a fed tone into its source, the level, the spectrum and its bands.
#include "audio/components/MicrophoneInput.h"

#include "platform/engine/AudioSource.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/SceneObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Engine::FrameDriver;
using Tonalis::Components::MicrophoneInput;

class MicrophoneInputTest : public TestSupport::EngineFixture {
 protected:
  MicrophoneInput* Make() {
    object = Engine::SceneObject::Create("Microphone Input");
    return object->AddComponent<MicrophoneInput>();
  }
  Engine::Handle<Engine::SceneObject> object;
};

TEST_F(MicrophoneInputTest, FedToneOfKnownLevelGivesItsAmplitudeAndSpectrumPeak) {
  constexpr double Hz = 1000;
  constexpr float Peak = 0.5f;
  Engine::Microphone::AddTestDevice("test", [](std::int64_t i) {
    return Peak * static_cast<float>(std::sin(2 * std::numbers::pi * Hz * static_cast<double>(i) / 44100));
  });
  auto* microphone = Make();
  EXPECT_EQ(MicrophoneInput::Instance, microphone);
  microphone->StartRecording();
  EXPECT_TRUE(MicrophoneInput::IsRecording);
  EXPECT_FALSE(microphone->Source()->IsPlaying());  // no samples yet
  FrameDriver::StepFrames(20);
  ASSERT_TRUE(microphone->Source()->IsPlaying());
  EXPECT_TRUE(microphone->Source()->Loop());
  EXPECT_NEAR(microphone->Amplitude(), Peak / std::sqrt(2.0f), 0.01f);
  // Bin i is at i x 24000 / 512 Hz: 1000 Hz lies between bins 21 and 22.
  const int highest = microphone->GetHighestFrequencyBand();
  EXPECT_GE(highest, 21);
  EXPECT_LE(highest, 22);
  EXPECT_EQ(microphone->FrequencyBands().size(), 512u);

  microphone->EndRecording();
  EXPECT_FALSE(MicrophoneInput::IsRecording);
  EXPECT_FALSE(microphone->Source()->IsPlaying());
  EXPECT_FALSE(Engine::Microphone::IsRecording(""));
}

TEST_F(MicrophoneInputTest, WithoutAMicrophoneRecordingOnlySetsTheFlag) {
  auto* microphone = Make();
  microphone->StartRecording();
  EXPECT_TRUE(MicrophoneInput::IsRecording);
  FrameDriver::StepFrames(10);
  EXPECT_FALSE(microphone->Source()->IsPlaying());
  EXPECT_EQ(microphone->Amplitude(), 0.0f);
  EXPECT_EQ(microphone->GetHighestFrequencyBand(), 0);
}

TEST_F(MicrophoneInputTest, BlockLevelIsTheRootMeanSquareOfAllSamples) {
  auto* microphone = Make();
  struct Case {
    std::vector<float> block;
    float level;
  };
  const std::vector<Case> cases = {
      {std::vector<float>(256, 0.0f), 0.0f},
      {std::vector<float>(256, 0.5f), 0.5f},
      {{1, -1, 1, -1}, 1.0f},
      {{3, 4, 0, 0}, 2.5f},  // sqrt(25 / 4)
      {{}, 0.0f},
  };
  for (const auto& c : cases) {
    auto block = c.block;
    microphone->OnAudioBlock(block, 2);
    EXPECT_FLOAT_EQ(microphone->Amplitude(), c.level);
  }
}

TEST_F(MicrophoneInputTest, FrequencyBandsSumWholeSlices) {
  std::vector<float> spectrum(512);
  for (std::size_t i = 0; i < spectrum.size(); ++i) spectrum[i] = static_cast<float>(i);
  const auto four = MicrophoneInput::FrequencyBandsOf(spectrum, 4);
  ASSERT_EQ(four.size(), 4u);
  for (int b = 0; b < 4; ++b) {
    const float first = 128.0f * b, last = first + 127;
    EXPECT_FLOAT_EQ(four[b], (first + last) * 64) << b;
  }
  EXPECT_TRUE(MicrophoneInput::FrequencyBandsOf(spectrum, 0).empty());
  EXPECT_TRUE(MicrophoneInput::FrequencyBandsOf(spectrum, -3).empty());
  const auto many = MicrophoneInput::FrequencyBandsOf(spectrum, 513);
  ASSERT_EQ(many.size(), 513u);
  for (float v : many) EXPECT_EQ(v, 0.0f);
  // 512 / 3 = 170 values per band; the last two values belong to no band.
  const auto three = MicrophoneInput::FrequencyBandsOf(spectrum, 3);
  EXPECT_FLOAT_EQ(three[2], (340.0f + 509.0f) * 85);
}

TEST_F(MicrophoneInputTest, EqualPowerBandsCoverTheSpectrumWithGrowingWidths) {
  const std::vector<float> flat(512, 1.0f);
  for (int n : {1, 2, 8, 10, 64}) {
    SCOPED_TRACE(n);
    const auto bands = MicrophoneInput::EqualPowerBandsOf(flat, n);
    ASSERT_EQ(bands.size(), static_cast<std::size_t>(n));
    double total = 0, weights = 0;
    for (int i = 0; i < n; ++i) weights += std::pow(2.0, 10.0 * i / n);
    const double scale = 512 / weights;
    for (int i = 0; i < n; ++i) {
      // On a flat spectrum a band's value is its width (round(scale p_i)) over the scale, about p_i.
      const double width = std::min<double>(std::llround(scale * std::pow(2.0, 10.0 * i / n)), 512 - total);
      EXPECT_NEAR(bands[i], std::max(0.0, width) / scale, 1e-3) << i;
      total += std::llround(scale * std::pow(2.0, 10.0 * i / n));
    }
    EXPECT_NEAR(total, 512, n);  // rounding moves the end by at most half a value per band
  }
  // The fault this pins: a count of 0 or below divided by zero; it gives no bands.
  EXPECT_TRUE(MicrophoneInput::EqualPowerBandsOf(flat, 0).empty());
  EXPECT_TRUE(MicrophoneInput::EqualPowerBandsOf(flat, -1).empty());
  EXPECT_EQ(MicrophoneInput::EqualPowerBandsOf({}, 4), std::vector<float>(4, 0.0f));
}

}  // namespace
