// Text forms of values and "{0}"-style formatting.
#include "core/TextFormat.h"

#include "platform/runtime/TextUtil.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace Core {
namespace {

// Turns values into text and fills numbered placeholders with it. FormatObjects converts its
// arguments through ToText(std::any) and hands the texts to FormatArray, which scans the format
// once from left to right. Argument text is appended without being scanned, so braces inside an
// argument stay as they are.
template <class F>
std::string FloatText(F value) {
  // NaN and infinities are caught first because std::to_chars would spell them "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  // Without a precision this writes the shortest round-trip form, at most 24 characters for a
  // double, so the buffer cannot run out and the error code is not checked.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// The decimal text of `value` when it holds one of the integer types `Ints` (bytes as numbers).
template <class... Ints>
bool AnyIntegerText(const std::any& value, std::string& text) {
  // The fold stops at the first type that matches; the comma expression makes a match count as
  // true whatever text it gave. An unsigned char holding 65 gives "65".
  return ((std::any_cast<Ints>(&value) != nullptr && (text = ToText(*std::any_cast<Ints>(&value)), true)) || ...);
}

}  // namespace

std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(double value) { return FloatText(value); }
std::string ToText(float value) { return FloatText(value); }

std::string ToText(const std::any& value) {
  if (!value.has_value()) return {};
  // std::any_cast matches the held type exactly, with no conversions, so each text form needs its
  // own test; a string literal stored in a std::any is held as const char*.
  if (auto p = std::any_cast<std::string>(&value)) return *p;
  if (auto p = std::any_cast<const char*>(&value)) return ToText(*p);
  if (auto p = std::any_cast<char*>(&value)) return ToText(*p);
  if (auto p = std::any_cast<std::string_view>(&value)) return std::string(*p);
  if (auto p = std::any_cast<bool>(&value)) return ToText(*p);
  if (auto p = std::any_cast<char>(&value)) return ToText(*p);
  if (auto p = std::any_cast<float>(&value)) return ToText(*p);
  if (auto p = std::any_cast<double>(&value)) return ToText(*p);
  if (auto p = std::any_cast<long double>(&value)) return ToText(static_cast<double>(*p));
  std::string text;
  if (AnyIntegerText<signed char, unsigned char, short, unsigned short, int, unsigned, long, unsigned long, long long,
                     unsigned long long>(value, text))
    return text;
  return std::string(UnprintableText);
}

// Every argument is converted, even one that no placeholder names.
std::string FormatObjects(std::string_view format, const std::vector<std::any>& args) {
  std::vector<std::string> texts;
  texts.reserve(args.size());
  for (const std::any& arg : args) texts.push_back(ToText(arg));
  return FormatArray(format, texts);
}

std::string FormatArray(std::string_view format, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  for (std::size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      throw FormatException("Input string was not in a correct format.");
    }
    if (c != '{') {
      out += c;
      continue;
    }
    // Doubled braces are taken before a placeholder is looked for, so "{{{0}}}" with argument x
    // gives "{x}".
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    std::size_t end = format.find('}', i + 1);
    // Rejects an unclosed brace and an empty "{}".
    if (end == std::string_view::npos || end == i + 1)
      throw FormatException("Input string was not in a correct format.");
    std::string_view inside = format.substr(i + 1, end - i - 1);
    const std::optional<std::size_t> index = Runtime::Text::ParseInteger<std::size_t>(inside);
    if (!index) throw FormatException("Input string was not in a correct format.");
    if (*index >= args.size())
      throw FormatException("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
    out += args[*index];
    // Lands on the closing brace, which the loop's increment then passes. In "a{1}b" with x and y,
    // i goes from 1 to 3, then reads b, giving "ayb".
    i = end;
  }
  return out;
}

}  // namespace Core
