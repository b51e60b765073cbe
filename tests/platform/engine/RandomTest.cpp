// The seeded random source: repeatable sequences, saved states and the bounds of its ranges.
#include "platform/engine/Random.h"

#include <vector>

#include "tests/support/EngineFixture.h"

namespace {

using Engine::Random;

using RandomTest = TestSupport::EngineFixture;

// Draws runs of raw values from one process-wide generator and compares them. Since that state is
// shared, each test first puts it in a known place with InitState or SetState. Every value drawn
// moves it on, so the number of draws between a seed and a comparison decides the result.
std::vector<std::uint32_t> Draw(int count) {
  std::vector<std::uint32_t> bits;
  for (int i = 0; i < count; ++i) bits.push_back(Random::NextBits());
  return bits;
}

TEST_F(RandomTest, SeedsGiveRepeatableDistinctSequences) {
  Random::InitState(42);
  const auto first = Draw(100);
  Random::InitState(42);
  EXPECT_EQ(Draw(100), first);
  Random::InitState(43);
  EXPECT_NE(Draw(100), first);
  Random::InitState(42);
  Draw(10);
  // Saved after ten draws, in mid-sequence, so a restore must go on with the eleventh value and
  // not return to the seed's first.
  const auto saved = Random::GetState();
  const auto rest = Draw(50);
  Random::SetState(saved);
  EXPECT_EQ(Draw(50), rest);
  Random::SetState({});  // all zero would stick at zero: seed 0 instead
  const auto fromZero = Draw(5);
  Random::InitState(0);
  EXPECT_EQ(Draw(5), fromZero);
  EXPECT_NE(fromZero, std::vector<std::uint32_t>(5, 0));
}

TEST_F(RandomTest, RangesKeepTheirBounds) {
  Random::InitState(7);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 5000; ++i) {
    const int n = Random::Range(3, 7);
    ASSERT_GE(n, 3);
    ASSERT_LT(n, 7);  // the maximum is excluded
    sawMin = sawMin || n == 3;
    sawMaxMinusOne = sawMaxMinusOne || n == 6;
    const float f = Random::Range(-2.0f, 5.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 5.0f);
    const float g = Random::Range(1.0f, -1.0f);  // either order
    ASSERT_GE(g, -1.0f);
    ASSERT_LE(g, 1.0f);
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  EXPECT_EQ(Random::Range(5, 5), 5);
  // A maximum below the minimum gives the minimum; the float form instead takes its bounds in
  // either order.
  EXPECT_EQ(Random::Range(5, 2), 5);
  // The span from -2147483648 to 2147483647 is 4294967295, which an int cannot hold.
  EXPECT_EQ(Random::Range(-2147483647 - 1, 2147483647) < 2147483647, true);  // the full span does not overflow
}

TEST_F(RandomTest, TheResetSeedsWithZero) {
  Random::InitState(0);
  const auto expected = Draw(3);
  // Another seed and seven draws leave seed 0 behind, so only the reset can bring the expected
  // values back.
  Random::InitState(99);
  Draw(7);
  TestSupport::ResetProcessState();
  EXPECT_EQ(Draw(3), expected);
}

}  // namespace
