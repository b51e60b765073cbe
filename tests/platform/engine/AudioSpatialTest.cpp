// The pan law and roll-off curves: gains against their formulas at the edges of their ranges.
#include "platform/engine/AudioSpatial.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using Engine::AnimationCurve;
using Engine::AudioRolloffMode;
namespace Spatial = Engine::AudioSpatial;

// Checks the gain formulas by calling them directly with plain numbers, without a fixture, a clock
// or a source. Expected values are worked out by hand from the pan, roll-off and blend rules.
// Inputs outside the normal range, such as a pan of 5, a maximum below the minimum or a distance
// that is not a number, must still give a bounded gain.
TEST(AudioSpatialTest, PanKeepsPowerAndBalanceKeepsTheCentre) {
  for (float pan : {-2.0f, -1.0f, -0.3f, 0.0f, 0.6f, 1.0f, 3.0f}) {
    const auto gains = Spatial::ConstantPowerPan(pan);
    EXPECT_NEAR(gains.left * gains.left + gains.right * gains.right, 1, 1e-6) << pan;
  }
  EXPECT_NEAR(Spatial::ConstantPowerPan(0).left, std::sqrt(0.5), 1e-7);
  EXPECT_NEAR(Spatial::ConstantPowerPan(-1).right, 0, 1e-7);
  EXPECT_NEAR(Spatial::ConstantPowerPan(5).left, 0, 1e-7);  // clamped to hard right
  const auto centre = Spatial::StereoBalance(0);
  EXPECT_NEAR(centre.left, 1, 1e-6);
  EXPECT_NEAR(centre.right, 1, 1e-6);
  const auto right = Spatial::StereoBalance(1);
  EXPECT_NEAR(right.left, 0, 1e-6);
  EXPECT_NEAR(right.right, 1, 1e-6);
}

TEST(AudioSpatialTest, RolloffCurves) {
  const AnimationCurve custom = AnimationCurve::Linear(0, 1, 1, 0.2f);
  struct Case {
    AudioRolloffMode mode;
    float distance, min, max;
    float gain;
  };
  // Logarithmic gain is min / distance with the distance held between min and max: 1 / 4 = 0.25,
  // and 1000 is held at 100, giving 2 / 100. Linear falls from min to max, so (11 - 6) / 10 = 0.5.
  // The custom curve is read at distance / max: 25 / 50 gives 0.6, and 80 stays at the curve's
  // end.
  const Case cases[] = {
      {AudioRolloffMode::Logarithmic, 0.5f, 1, 500, 1},       {AudioRolloffMode::Logarithmic, 4, 1, 500, 0.25f},
      {AudioRolloffMode::Logarithmic, 1000, 2, 100, 0.02f},    {AudioRolloffMode::Logarithmic, 0, 0, 10, 1},
      {AudioRolloffMode::Linear, 1, 1, 11, 1},                 {AudioRolloffMode::Linear, 6, 1, 11, 0.5f},
      {AudioRolloffMode::Linear, 20, 1, 11, 0},                {AudioRolloffMode::Linear, 5, 5, 2, 1},  // max below min
      {AudioRolloffMode::Custom, 25, 1, 50, 0.6f},             {AudioRolloffMode::Custom, 80, 1, 50, 0.2f},
      {AudioRolloffMode::Logarithmic, std::nanf(""), 1, 50, 1},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Spatial::RolloffGain(c.mode, c.distance, c.min, c.max, custom), c.gain, 1e-6)
        << static_cast<int>(c.mode) << " at " << c.distance;
}

TEST(AudioSpatialTest, SpreadAndBlend) {
  // Spread scales the pan by the cosine of half its angle, so 180 degrees centres the sound and
  // 360 swaps the sides.
  EXPECT_NEAR(Spatial::SpatialPan(1, 0), 1, 1e-6);
  EXPECT_NEAR(Spatial::SpatialPan(1, 180), 0, 1e-6);
  EXPECT_NEAR(Spatial::SpatialPan(0.5f, 360), -0.5f, 1e-6);
  EXPECT_NEAR(Spatial::SpatialPan(1, 90), std::cos(std::numbers::pi / 4), 1e-6);
  EXPECT_NEAR(Spatial::BlendPan(0.25f, -1, 1), -0.5f, 1e-6);
  EXPECT_NEAR(Spatial::BlendGain(0, 0.1f), 1, 1e-6);
  EXPECT_NEAR(Spatial::BlendGain(1, 0.1f), 0.1f, 1e-6);
  EXPECT_NEAR(Spatial::BlendGain(0.5f, 0.2f), 0.6f, 1e-6);
}

}  // namespace
