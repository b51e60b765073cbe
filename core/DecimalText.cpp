// Locale-free parsing of decimal integers and numbers: a scan of the allowed forms, then std::from_chars.
#include "core/DecimalText.h"

#include "platform/runtime/TextUtil.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace Core::DecimalText {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number as written, its sign apart; checked to be of the allowed form.
struct NumberText {
  std::string_view written;  // digits, "," separators, ".", fraction digits, "e" and the exponent
  bool negative = false;     // false; a "-" led the number
  bool separators = false;   // false; "," separators occur, which std::from_chars does not read
  std::int64_t scale = 0;    // 0; the decimal exponent of the first non-zero digit, plus one
};

// Exponents are counted up to this bound: beyond it every double is an infinity or zero anyway.
constexpr std::int64_t kExponentBound = 1000000;

std::optional<NumberText> ScanNumber(std::string_view text) {
  NumberText number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.negative = text[i++] == '-';
  const std::size_t start = i;
  bool zero = true;                // every digit so far is 0
  std::int64_t integerDigits = 0;  // after leading zeros
  std::int64_t leadingFractionZeros = 0;
  bool anyDigit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      anyDigit = true;
      if (c != '0' || !zero) {
        zero = false;
        ++integerDigits;
      }
    } else if (c == ',' && anyDigit) {
      number.separators = true;
    } else {
      break;
    }
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
      anyDigit = true;
      if (text[i] != '0') zero = false;
      else if (zero) ++leadingFractionZeros;
    }
  }
  if (!anyDigit) return std::nullopt;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    if (i == text.size() || !IsDigit(text[i])) return std::nullopt;
    for (; i < text.size() && IsDigit(text[i]); ++i)
      exponent = std::min(exponent * 10 + (text[i] - '0'), kExponentBound);
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  number.written = text.substr(start);
  number.scale = exponent + (integerDigits > 0 ? integerDigits : -leadingFractionZeros);
  return number;
}

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
  const std::string_view trimmed = TrimSpace(text);
  std::string_view word = trimmed;
  bool negative = false;
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) {
    negative = word[0] == '-';
    word.remove_prefix(1);
  }
  if (Runtime::Text::EqualsIgnoreCase(trimmed, "NaN")) return std::numeric_limits<F>::quiet_NaN();
  if (Runtime::Text::EqualsIgnoreCase(word, "Infinity"))
    return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
  const std::optional<NumberText> number = ScanNumber(trimmed);
  if (!number) return std::nullopt;
  std::string plain;  // the number without its separators, only when it has any
  if (number->separators)
    for (char c : number->written)
      if (c != ',') plain += c;
  const std::string_view digits = number->separators ? std::string_view(plain) : number->written;
  F value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, std::chars_format::general);
  if (error == std::errc::result_out_of_range) {
    // Beyond the type's range either way: an overflow when the first digit stands above the decimal point.
    value = number->scale > 0 ? std::numeric_limits<F>::infinity() : F{0};
  } else if (error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace

std::string_view TrimSpace(std::string_view text) { return Runtime::Text::Trim(text); }

std::optional<IntegerText> ScanInteger(std::string_view text) {
  text = TrimSpace(text);
  IntegerText scanned;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) scanned.negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(text[i] - '0');
    if (scanned.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    scanned.magnitude = scanned.magnitude * 10 + digit;
  }
  return scanned;
}

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseSingle(std::string_view text) { return ParseFloating<float>(text); }

}  // namespace Core::DecimalText
