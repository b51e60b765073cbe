// The system's handle on one Android-side object: instance calls and fields with typed results.
#pragma once

#include "platform/android/JavaHandle.h"
#include "platform/android/JavaValue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Android {

// Calls and field reads name their result type R: void, bool, int (Java int), std::int64_t (long),
// float, double, std::string (a Java null reads as the empty text) or ObjectHandle (a new handle the
// caller owns; Java null gives a null handle). A result of another type raises
// "java.lang.ClassCastException". Arguments are converted the same way: bool, integers (up to 32 bits:
// int; wider: long), float, double, texts, ObjectHandle, JavaRef, nullptr (Java null).
// Using a null handle raises "java.lang.NullPointerException"; using a disposed one,
// ObjectDisposedException. Android-side failures arrive as JavaException.
class ObjectHandle : public JavaHandle {
 public:
  // A null handle: holds nothing and is not counted.
  ObjectHandle() = default;
  // A handle on `object`; counted while it holds a non-null object.
  explicit ObjectHandle(JavaRef object);
  ObjectHandle(ObjectHandle&&) noexcept = default;
  ObjectHandle& operator=(ObjectHandle&&) noexcept = default;
  ~ObjectHandle() = default;

  // A handle on a new object of the installed class `className` made with `args` (Java's "new"):
  // "java.lang.ClassNotFoundException" (message: the name) when the class is not installed, and the
  // constructor's failures as a call's.
  template <class... A>
  static ObjectHandle New(const std::string& className, const A&... args);

  // Releases the object; later calls do nothing.
  void Dispose();
  bool IsNull() const noexcept { return object_ == nullptr; }

  template <class R = void, class... A>
  R Call(const std::string& method, const A&... args);
  // A static method of the object's class, called through the object.
  template <class R = void, class... A>
  R CallStatic(const std::string& method, const A&... args);
  template <class R>
  R Get(const std::string& field);
  template <class V>
  void Set(const std::string& field, const V& value);

  // The Android-side object (null for a null or disposed handle).
  const JavaRef& Raw() const noexcept { return object_; }

 private:
  static ObjectHandle NewObject(const std::string& className, const JavaArgs& args);
  JavaValue CallValue(const std::string& method, const JavaArgs& args);
  JavaValue CallStaticValue(const std::string& method, const JavaArgs& args);
  JavaValue GetValue(const std::string& field);
  void SetValue(const std::string& field, JavaValue value);

  JavaRef object_;  // null: a null handle, or released
};

namespace detail {

template <class>
inline constexpr bool kUnsupported = false;

template <class T>
JavaValue ToJava(const T& value) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, bool>) {
    return value;
  } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
    return std::monostate{};
  } else if constexpr (std::is_integral_v<D>) {
    if constexpr (sizeof(D) < 4 || (sizeof(D) == 4 && std::is_signed_v<D>)) return static_cast<std::int32_t>(value);
    else return static_cast<std::int64_t>(value);
  } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
    return value;
  } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<D, ObjectHandle>) {
    return value.Raw();
  } else if constexpr (std::is_same_v<D, JavaRef> || std::is_same_v<D, JavaValue>) {
    return value;
  } else {
    static_assert(kUnsupported<D>, "no Java form for this argument type");
  }
}

[[noreturn]] void ThrowWrongResult(const JavaValue& value, const char* wanted, const std::string& member);

template <class R>
R FromJava(JavaValue value, const std::string& member) {
  const bool isNull = std::holds_alternative<std::monostate>(value) ||
                      (std::holds_alternative<JavaRef>(value) && std::get<JavaRef>(value) == nullptr);
  if constexpr (std::is_void_v<R>) {
    return;
  } else if constexpr (std::is_same_v<R, ObjectHandle>) {
    if (isNull) return ObjectHandle();
    if (auto* object = std::get_if<JavaRef>(&value)) return ObjectHandle(std::move(*object));
    ThrowWrongResult(value, "java.lang.Object", member);
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (isNull) return std::string();
    if (auto* text = std::get_if<std::string>(&value)) return std::move(*text);
    ThrowWrongResult(value, "java.lang.String", member);
  } else {
    if (auto* typed = std::get_if<R>(&value)) return *typed;
    ThrowWrongResult(value, JavaTypeName(JavaValue(R{})).c_str(), member);
  }
}

}  // namespace detail

template <class R, class... A>
R ObjectHandle::Call(const std::string& method, const A&... args) {
  return detail::FromJava<R>(CallValue(method, JavaArgs{detail::ToJava(args)...}), method);
}

template <class R, class... A>
R ObjectHandle::CallStatic(const std::string& method, const A&... args) {
  return detail::FromJava<R>(CallStaticValue(method, JavaArgs{detail::ToJava(args)...}), method);
}

template <class... A>
ObjectHandle ObjectHandle::New(const std::string& className, const A&... args) {
  return NewObject(className, JavaArgs{detail::ToJava(args)...});
}

template <class R>
R ObjectHandle::Get(const std::string& field) {
  return detail::FromJava<R>(GetValue(field), field);
}

template <class V>
void ObjectHandle::Set(const std::string& field, const V& value) {
  SetValue(field, detail::ToJava(value));
}

}  // namespace Android
