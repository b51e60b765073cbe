// Locale-free parsing of the decimal integers and numbers that table cells and row ids are written in.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Core::DecimalText {

// Space, tab, CR, LF, vertical tab and form feed around a number are ignored.
std::string_view TrimSpace(std::string_view text);

// Optional white space around an optional "+" or "-" and at least one decimal digit; the value must fit
// 64 bits. The magnitude and the sign apart, so that each integer type can check its own range.
struct IntegerText {
  std::uint64_t magnitude = 0;  // 0; the digits' value
  bool negative = false;        // false; a "-" led the digits
};
std::optional<IntegerText> ScanInteger(std::string_view text);

// A decimal integer of type T (no group separators, no decimal point); none when the text is not one or the
// value does not fit T ("-0" fits the unsigned types).
template <class T>
std::optional<T> ParseInteger(std::string_view text) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  const std::optional<IntegerText> scanned = ScanInteger(text);
  if (!scanned) return std::nullopt;
  using Limits = std::numeric_limits<T>;
  if (!scanned->negative) {
    if (scanned->magnitude > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
    return static_cast<T>(scanned->magnitude);
  }
  if (scanned->magnitude == 0) return T{0};
  if constexpr (std::is_unsigned_v<T>) {
    return std::nullopt;
  } else {
    const std::uint64_t limit = static_cast<std::uint64_t>(-(Limits::min() + 1)) + 1;
    if (scanned->magnitude > limit) return std::nullopt;
    return static_cast<T>(-static_cast<std::int64_t>(scanned->magnitude - 1) - 1);
  }
}

// A decimal number: white space, an optional sign, digits with "," group separators before an optional "."
// and fraction digits (at least one digit in all), an optional exponent ("e" or "E", a sign, digits); or
// "NaN", "Infinity", "-Infinity" in any case. Values beyond the type's range give an infinity, values below
// its smallest give zero, as the nearest value the type holds.
std::optional<double> ParseDouble(std::string_view text);
std::optional<float> ParseSingle(std::string_view text);

}  // namespace Core::DecimalText
