// Values crossing to the Android side: exception text, type names, argument failures.
#include "platform/android/JavaValue.h"

#include "platform/android/JavaObject.h"

#include <utility>

namespace Android {
namespace {

std::string WhatOf(const std::string& javaClassName, const std::string& message) {
  return message.empty() ? javaClassName : javaClassName + ": " + message;
}

}  // namespace

JavaException::JavaException(std::string javaClassName, std::string message)
    : std::runtime_error(WhatOf(javaClassName, message)),
      javaClassName_(std::move(javaClassName)),
      message_(std::move(message)) {}

std::string JavaTypeName(const JavaValue& value) {
  struct Namer {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool) const { return "boolean"; }
    std::string operator()(std::int32_t) const { return "int"; }
    std::string operator()(std::int64_t) const { return "long"; }
    std::string operator()(float) const { return "float"; }
    std::string operator()(double) const { return "double"; }
    std::string operator()(const std::string&) const { return "java.lang.String"; }
    std::string operator()(const JavaRef& object) const {
      return object ? object->Class()->Name() : std::string("java.lang.Object");
    }
  };
  return std::visit(Namer{}, value);
}

namespace detail {

void ThrowBadArgument(const JavaArgs& args, std::size_t index, const char* wanted) {
  const std::string got = index < args.size() ? JavaTypeName(args[index]) : std::string("nothing");
  throw JavaException("java.lang.IllegalArgumentException",
                      "argument " + std::to_string(index) + ": expected " + wanted + ", got " + got);
}

}  // namespace detail
}  // namespace Android
