// The run time's text utilities: ASCII case rules, trimming, splitting and locale-free integer parsing.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

namespace Runtime::Text {

// ASCII only: bytes outside 'A'..'Z' / 'a'..'z' (UTF-8 sequences included) are left as they are.
constexpr char ToLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);

// Whether a and b are equal when ASCII letters are compared without case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Whether needle stands anywhere in text, ASCII letters compared without case (an empty needle: true).
bool ContainsIgnoreCase(std::string_view text, std::string_view needle);

// Space, tab, CR, LF, form feed and vertical tab: the C locale's white space, whatever the locale.
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
std::string_view Trim(std::string_view text);

// Every part between separators, empty ones included: "a||b" gives {"a", "", "b"}, "" gives {""}.
std::vector<std::string> Split(std::string_view text, char separator);
// The lines of a text; "\r\n", "\n" and a lone "\r" each end a line. A final line end adds no empty
// line; empty lines within the text are kept ("a\n\nb" gives {"a", "", "b"}).
std::vector<std::string> SplitLines(std::string_view text);
// As SplitLines, but without the empty lines.
std::vector<std::string> SplitNonEmptyLines(std::string_view text);

// The whole text as a decimal integer ("-" allowed for signed types, no "+", no space, no other text);
// none when it is empty, holds anything else or does not fit T. Never depends on the locale.
template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  T value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace Runtime::Text
