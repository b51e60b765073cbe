// Values that cross between the system and the Android side: null, primitives, text, object references.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace Android {

class JavaObject;

// A reference to an Android-side object; null is Java's null.
using JavaRef = std::shared_ptr<JavaObject>;

// Java null (monostate), boolean, int, long, float, double, String, an object.
using JavaValue = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, JavaRef>;
using JavaArgs = std::vector<JavaValue>;

// A failure raised on the Android side, as the Java exception's class name and message. The system sees
// every Android-side failure as one of these: a missing class, method or field, a wrong result type,
// a null reference, or whatever an Android-side method throws.
class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClassName, std::string message);

  // For example "java.lang.NoSuchMethodError".
  const std::string& JavaClassName() const noexcept { return javaClassName_; }
  // The exception's own message, without the class name (what() holds "class: message").
  const std::string& JavaMessage() const noexcept { return message_; }

 private:
  std::string javaClassName_;  // the Java exception's class
  std::string message_;        // its message; may be empty
};

// Java's name of the value's type ("null", "boolean", "int", "long", "float", "double",
// "java.lang.String", or the object's class name), for messages.
std::string JavaTypeName(const JavaValue& value);

// The argument at `index` as T (bool, std::int32_t, std::int64_t, float, double, std::string or JavaRef),
// for Android-side methods. A missing argument or one of another type raises
// "java.lang.IllegalArgumentException". A null argument reads as an empty text or a null JavaRef.
template <class T>
T ArgAs(const JavaArgs& args, std::size_t index);

namespace detail {
[[noreturn]] void ThrowBadArgument(const JavaArgs& args, std::size_t index, const char* wanted);
}  // namespace detail

template <class T>
T ArgAs(const JavaArgs& args, std::size_t index) {
  if (index < args.size()) {
    const JavaValue& value = args[index];
    if (const T* typed = std::get_if<T>(&value)) return *typed;
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, JavaRef>) {
      if (std::holds_alternative<std::monostate>(value)) return T{};
    }
  }
  detail::ThrowBadArgument(args, index, JavaTypeName(JavaValue(T{})).c_str());
}

}  // namespace Android
