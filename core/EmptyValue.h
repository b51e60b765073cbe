// Whether a value holds no object: the "empty entry" test of the framework's containers.
#pragma once

#include <any>
#include <concepts>
#include <optional>
#include <type_traits>

namespace Core {

// Values that can be empty: raw and smart pointers, callbacks and functions (anything comparable with
// nullptr). Numbers, texts and plain structs are never empty, so a container of them skips nothing.
template <class T>
concept NullableValue = requires(const T& value) {
  { value == nullptr } -> std::convertible_to<bool>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// True for a null pointer, an empty smart pointer or callback, a disengaged optional and an empty Object.
template <class T>
bool IsEmptyValue(const T& value) {
  if constexpr (IsOptional<T>::value) {
    return !value.has_value();
  } else if constexpr (std::is_same_v<T, std::any>) {
    return !value.has_value();
  } else if constexpr (NullableValue<T>) {
    return value == nullptr;
  } else {
    return false;
  }
}

}  // namespace Core
