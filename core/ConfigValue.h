// The boxed value of one table cell: nothing, one of the thirteen scalar types, or a 1-D or 2-D array of one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace Core {

// The scalar types of table fields, by the names both table formats store.
enum class ConfigScalar : std::uint8_t {
  Boolean,
  SByte,
  Byte,
  Char,  // one UTF-16 code unit
  Int16,
  UInt16,
  Int32,
  UInt32,
  Int64,
  UInt64,
  Single,
  Double,
  String,  // UTF-8 text
};
inline constexpr int kConfigScalarCount = 13;

// The C++ type of each scalar, in the enumeration's order.
using ConfigScalarTypes = std::tuple<bool, std::int8_t, std::uint8_t, char16_t, std::int16_t, std::uint16_t, std::int32_t,
                                     std::uint32_t, std::int64_t, std::uint64_t, float, double, std::string>;
template <ConfigScalar K>
using ConfigScalarType = std::tuple_element_t<static_cast<std::size_t>(K), ConfigScalarTypes>;

namespace detail {
template <class Tuple>
struct ValueOf;
template <class... S>
struct ValueOf<std::tuple<S...>> {
  using type = std::variant<std::monostate, S..., std::vector<S>..., std::vector<std::vector<S>>...>;
};
}  // namespace detail

// Nothing (std::monostate), a scalar, or a 1-D or 2-D array of one scalar type. Arrays deeper than two
// levels have no table form.
using ConfigValue = detail::ValueOf<ConfigScalarTypes>::type;

// A declared field type: its innermost element type and the array depth (0 for a scalar, at most 2).
struct ConfigType {
  ConfigScalar element = ConfigScalar::Int32;  // Int32; the scalar type, innermost for arrays
  int depth = 0;                               // 0; 0 scalar, 1 array, 2 array of arrays

  bool operator==(const ConfigType&) const = default;
};
inline constexpr int kMaxConfigDepth = 2;

// The stored name of a scalar: "Boolean" ... "String".
std::string_view ScalarName(ConfigScalar scalar);
// The scalar named exactly (case-sensitive) `name`; none for any other name.
std::optional<ConfigScalar> ScalarNamed(std::string_view name);
// The text form's type name: the scalar's name followed by "[]" per array level ("Int32[][]").
std::string TypeName(const ConfigType& type);

namespace detail {
template <class T, class Tuple>
struct IndexIn;
template <class T, class... S>
struct IndexIn<T, std::tuple<S...>> {
  static constexpr int value = [] {
    int index = 0;
    ((std::is_same_v<T, S> ? false : (++index, true)) && ...);
    return index;
  }();
};
}  // namespace detail

// The declared type of a C++ field type: a scalar, a std::vector of one or a std::vector of those.
// `scalarBased` tells whether the innermost type is one of the scalars; `supported` whether the type also has
// a table form (at most two array levels).
template <class F>
struct ConfigTypeTraits {
  static constexpr int index = detail::IndexIn<F, ConfigScalarTypes>::value;
  static constexpr bool scalarBased = index < kConfigScalarCount;
  static constexpr ConfigType type{static_cast<ConfigScalar>(scalarBased ? index : 0), 0};
  static constexpr bool supported = scalarBased;
};
template <class E>
struct ConfigTypeTraits<std::vector<E>> {
  static constexpr bool scalarBased = ConfigTypeTraits<E>::scalarBased;
  static constexpr ConfigType type{ConfigTypeTraits<E>::type.element, ConfigTypeTraits<E>::type.depth + 1};
  static constexpr bool supported = scalarBased && type.depth <= kMaxConfigDepth;
};

// The innermost element type of a field type (the type itself when it is not an array); its ScalarName is
// the type name a binary image stores for the field.
template <class F>
constexpr ConfigScalar GetArrayBaseType() {
  return ConfigTypeTraits<F>::type.element;
}

// Calls f.template operator()<T>() with the C++ type T of `scalar`; returns its result.
template <class F>
decltype(auto) VisitScalar(ConfigScalar scalar, F&& f) {
  switch (scalar) {
    case ConfigScalar::Boolean: return f.template operator()<bool>();
    case ConfigScalar::SByte: return f.template operator()<std::int8_t>();
    case ConfigScalar::Byte: return f.template operator()<std::uint8_t>();
    case ConfigScalar::Char: return f.template operator()<char16_t>();
    case ConfigScalar::Int16: return f.template operator()<std::int16_t>();
    case ConfigScalar::UInt16: return f.template operator()<std::uint16_t>();
    case ConfigScalar::Int32: return f.template operator()<std::int32_t>();
    case ConfigScalar::UInt32: return f.template operator()<std::uint32_t>();
    case ConfigScalar::Int64: return f.template operator()<std::int64_t>();
    case ConfigScalar::UInt64: return f.template operator()<std::uint64_t>();
    case ConfigScalar::Single: return f.template operator()<float>();
    case ConfigScalar::Double: return f.template operator()<double>();
    case ConfigScalar::String: break;
  }
  return f.template operator()<std::string>();
}

// The value's text: nothing gives the empty text, booleans "True"/"False", floats their shortest
// round-trip digits, a code unit its character; array elements are joined by "#" and rows by "|".
std::string ToText(const ConfigValue& value);

}  // namespace Core
