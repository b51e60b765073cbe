// A key and a value, compared, hashed and printed as one.
#pragma once

#include "core/CallBack.h"
#include "core/EmptyValue.h"
#include "core/TextFormat.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Core {

namespace detail {

// Equality where two empty values are equal and an empty one equals only another empty one.
template <class X>
bool PairPartEquals(const X& a, const X& b) {
  const bool emptyA = IsEmptyValue(a);
  const bool emptyB = IsEmptyValue(b);
  if (emptyA || emptyB) return emptyA && emptyB;
  return a == b;
}

template <class X>
std::uint32_t PairPartHash(const X& value) {
  if (IsEmptyValue(value)) return 0;
  return static_cast<std::uint32_t>(std::hash<X>{}(value));
}

// Text of a part: empty for an empty value; the pointed-to object's text for a pointer.
template <class X>
std::string PairPartText(const X& value) {
  if (IsEmptyValue(value)) return {};
  if constexpr (NullableValue<X> && !std::is_convertible_v<const X&, std::string_view> &&
                requires { *value; }) {
    return ToText(*value);
  } else {
    return ToText(value);
  }
}

}  // namespace detail

template <class K, class V>
class Pair {
 public:
  Pair(K key, V value) : key(std::move(key)), value(std::move(value)) {}

  const K& Key() const { return key; }
  void SetKey(K newKey) { key = std::move(newKey); }
  const V& Value() const { return value; }
  void SetValue(V newValue) { value = std::move(newValue); }

  // False for null; true for this very pair; otherwise keys and values compared (two empty ones are equal).
  bool Equals(const Pair* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    return detail::PairPartEquals(key, other->key) && detail::PairPartEquals(value, other->value);
  }
  // The same for an object holding a Pair<K,V>, a pointer to one or a shared pointer to one; false for an
  // empty object or any other type.
  bool Equals(const Object& obj) const {
    if (auto pair = std::any_cast<Pair>(&obj)) return Equals(pair);
    if (auto pair = std::any_cast<Pair*>(&obj)) return Equals(*pair);
    if (auto pair = std::any_cast<const Pair*>(&obj)) return Equals(*pair);
    if (auto pair = std::any_cast<std::shared_ptr<Pair>>(&obj)) return Equals(pair->get());
    return false;
  }
  friend bool operator==(const Pair& a, const Pair& b) { return a.Equals(&b); }

  // key hash * 13 + value hash in 32-bit wrapping arithmetic; an empty part hashes to 0.
  int GetHashCode() const {
    return static_cast<int>(detail::PairPartHash(key) * 13u + detail::PairPartHash(value));
  }

  // "key=value"; an empty part gives empty text.
  std::string ToString() const { return detail::PairPartText(key) + "=" + detail::PairPartText(value); }

 private:
  K key;    // the key
  V value;  // the value
};

}  // namespace Core
