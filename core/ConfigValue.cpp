// Names of the table scalar types and the text of boxed cell values.
#include "core/ConfigValue.h"

#include "core/TextFormat.h"
#include "platform/runtime/Utf16Text.h"

#include <array>

namespace Core {
namespace {

// Converts scalar kinds and boxed cell values to text, and finds a scalar by its name. The table's
// order must match ConfigScalar, because ScalarName indexes it by the enumerator's number and
// ScalarNamed turns a found index back into an enumerator. ToText sends arrays through ArrayText
// and JoinedText, which format each element with the same ScalarText overloads that a lone scalar
// uses.
constexpr std::array<std::string_view, kConfigScalarCount> kNames = {
    "Boolean", "SByte", "Byte", "Char", "Int16", "UInt16", "Int32", "UInt32", "Int64", "UInt64", "Single", "Double", "String"};

std::string ScalarText(bool value) { return ToText(value); }
std::string ScalarText(char16_t value) { return Runtime::Text::EncodeUtf8(std::u16string_view(&value, 1)); }
// Widened so that the value is formatted as a number, not as a character type: -5 gives "-5".
std::string ScalarText(std::int8_t value) { return ToText(static_cast<int>(value)); }
std::string ScalarText(std::uint8_t value) { return ToText(static_cast<unsigned>(value)); }
std::string ScalarText(const std::string& value) { return value; }
template <class T>
std::string ScalarText(const T& value) {
  return ToText(value);
}

template <class T>
std::string JoinedText(const std::vector<T>& elements, char separator) {
  std::string text;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) text += separator;
    // Indexing a std::vector<bool> can yield a proxy object; the cast makes overload resolution
    // pick the bool version instead of the template.
    if constexpr (std::is_same_v<T, bool>) text += ScalarText(static_cast<bool>(elements[i]));
    else text += ScalarText(elements[i]);
  }
  return text;
}

// Being more specialized, this overload wins for nested vectors: {{1, 2}, {3}} becomes "1#2|3".
template <class T>
std::string ArrayText(const std::vector<std::vector<T>>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) text += '|';
    text += JoinedText(rows[i], '#');
  }
  return text;
}
template <class T>
std::string ArrayText(const std::vector<T>& elements) {
  return JoinedText(elements, '#');
}

}  // namespace

std::string_view ScalarName(ConfigScalar scalar) { return kNames[static_cast<std::size_t>(scalar)]; }

std::optional<ConfigScalar> ScalarNamed(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<ConfigScalar>(i);
  return std::nullopt;
}

std::string TypeName(const ConfigType& type) {
  std::string name(ScalarName(type.element));
  for (int i = 0; i < type.depth; ++i) name += "[]";
  return name;
}

std::string ToText(const ConfigValue& value) {
  return std::visit(
      [](const auto& held) -> std::string {
        using T = std::decay_t<decltype(held)>;
        // std::string has begin() as well, so the array branch below has to exclude it by type.
        if constexpr (std::is_same_v<T, std::monostate>) return {};
        else if constexpr (requires { held.begin(); } && !std::is_same_v<T, std::string>) return ArrayText(held);
        else return ScalarText(held);
      },
      value);
}

}  // namespace Core
