// Saturating float-to-integer conversions.
#include "core/NumberCast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kLongMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int64_t>::min();

// Converting an out-of-range or NaN double to int with a plain cast is undefined in C++, so the
// limits need explicit handling. The rows sit on both sides of each limit: 2147483647.9 still
// truncates to the maximum, while 2147483648.0 is the first value that must saturate.
TEST(NumberCastTest, ToIntTruncatesAndSaturates) {
  struct Case {
    double value;
    int expected;
  };
  const Case cases[] = {
      {0.0, 0},
      {1.9, 1},
      {-1.9, -1},
      {std::nan(""), 0},
      {std::numeric_limits<double>::infinity(), kIntMax},
      {-std::numeric_limits<double>::infinity(), kIntMin},
      {2147483647.0, kIntMax},
      {2147483647.9, kIntMax},
      {2147483648.0, kIntMax},
      {1e300, kIntMax},
      {-2147483648.0, kIntMin},
      {-2147483648.9, kIntMin},
      {-2147483649.0, kIntMin},
  };
  for (const Case& c : cases) EXPECT_EQ(Core::SaturatingToInt(c.value), c.expected) << c.value;
  // Floats: 2^31 is exactly representable and saturates; the float below it is 2147483520.
  EXPECT_EQ(Core::SaturatingToInt(2147483648.0f), kIntMax);
  // Floats just below 2^31 are 128 apart, so this is 2^31 - 128 and must pass through unchanged.
  EXPECT_EQ(Core::SaturatingToInt(2147483520.0f), 2147483520);
  EXPECT_EQ(Core::SaturatingToInt(std::nanf("")), 0);
  // Truncation goes towards zero; rounding down would give -4.
  EXPECT_EQ(Core::SaturatingToInt(-3.5f), -3);
  EXPECT_EQ(Core::SaturatingToInt(-std::numeric_limits<float>::infinity()), kIntMin);
}

TEST(NumberCastTest, ToLongTruncatesAndSaturates) {
  EXPECT_EQ(Core::SaturatingToLong(std::nan("")), 0);
  EXPECT_EQ(Core::SaturatingToLong(-2.7), -2);
  // This is 2^63, one more than kLongMax. As a double kLongMax itself rounds up to 2^63, so a
  // check for values greater than it would let this one through.
  EXPECT_EQ(Core::SaturatingToLong(9223372036854775808.0), kLongMax);
  // Doubles in this range are 1024 apart.
  EXPECT_EQ(Core::SaturatingToLong(9223372036854774784.0), 9223372036854774784);  // largest double below 2^63
  EXPECT_EQ(Core::SaturatingToLong(-9223372036854775808.0), kLongMin);
  EXPECT_EQ(Core::SaturatingToLong(-1e19), kLongMin);
  EXPECT_EQ(Core::SaturatingToLong(std::numeric_limits<double>::infinity()), kLongMax);
  // 3e9 is too large for int but fits in 64 bits, and a float holds it exactly.
  EXPECT_EQ(Core::SaturatingToLong(3e9f), 3000000000);
  EXPECT_EQ(Core::SaturatingToLong(std::nanf("")), 0);
}

}  // namespace
