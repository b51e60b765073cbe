// Text forms of values and "{0}"-style formatting, independent of the C locale.
#pragma once

#include <any>
#include <charconv>
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Core {

// Raised by Format for a placeholder without an argument or a malformed placeholder.
class FormatException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a value the formatter has no text form for (a held type other than those ToText(std::any)
// lists, an argument array inside an argument): a fixed placeholder, never the type's compiler name.
inline constexpr std::string_view UnprintableText = "<unprintable>";

// Text form of a value: shortest round-trip digits for floats, decimal for integers,
// "True"/"False" for booleans, "NaN" and "Infinity" for those floats.
std::string ToText(bool value);
std::string ToText(double value);
std::string ToText(float value);
// The held value's text for texts, booleans, characters and the arithmetic types; empty for no value;
// UnprintableText for any other type. A type without a ToText of its own reaches this form too.
std::string ToText(const std::any& value);
inline std::string ToText(std::string_view value) { return std::string(value); }
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(const char* value) { return value ? std::string(value) : std::string(); }
inline std::string ToText(char value) { return std::string(1, value); }

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
std::string ToText(T value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// A pointer that is not text gives its address in hexadecimal (never the pointer-to-bool conversion).
template <class T>
  requires(!std::is_same_v<std::remove_cv_t<T>, char>)
std::string ToText(T* pointer) {
  char buffer[2 + 2 * sizeof(void*)] = {'0', 'x'};
  auto result = std::to_chars(buffer + 2, buffer + sizeof buffer, reinterpret_cast<std::uintptr_t>(pointer), 16);
  return std::string(buffer, result.ptr);
}
inline std::string ToText(char* value) { return ToText(static_cast<const char*>(value)); }

template <class T>
  requires std::is_enum_v<T>
std::string ToText(T value) {
  return ToText(static_cast<std::underlying_type_t<T>>(value));
}

// Types with a ToString member give its result.
template <class T>
  requires requires(const T& t) {
    { t.ToString() } -> std::convertible_to<std::string>;
  }
std::string ToText(const T& value) {
  return value.ToString();
}

// Replaces each {n} in `format` with the text of argument n; "{{" and "}}" stand for braces.
// Throws FormatException for a placeholder without an argument or a malformed one.
std::string FormatArray(std::string_view format, const std::vector<std::string>& args);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
  return FormatArray(format, std::vector<std::string>{ToText(args)...});
}

// The argument-array form: {n} is the text of args[n].
std::string FormatObjects(std::string_view format, const std::vector<std::any>& args);

}  // namespace Core
