// Saturating conversions from floating point to integers: NaN gives 0, out-of-range values clamp.
#pragma once

#include <cstdint>
#include <limits>

namespace Core {

// Truncates towards zero like a cast, but a value beyond the int range gives its nearest end and NaN gives 0.
constexpr int SaturatingToInt(double value) {
  if (value != value) return 0;
  if (value >= 2147483648.0) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}
constexpr int SaturatingToInt(float value) { return SaturatingToInt(static_cast<double>(value)); }

// The same for the 64-bit range.
constexpr std::int64_t SaturatingToLong(double value) {
  if (value != value) return 0;
  if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}
constexpr std::int64_t SaturatingToLong(float value) { return SaturatingToLong(static_cast<double>(value)); }

}  // namespace Core
