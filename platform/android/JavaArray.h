// Java text arrays (String[]) as the stand-in passes them: an object of the array class holding its elements.
#pragma once

#include "platform/android/JavaValue.h"

#include <string>
#include <vector>

namespace Android {

// JavaValue has no array form; a String[] crosses as an object of the class "[Ljava.lang.String;" whose
// field "length" holds the count and fields "0", "1", ... the elements. Thread-safe.
class JavaArray {
 public:
  static constexpr const char* StringArrayClassName = "[Ljava.lang.String;";

  static JavaRef FromStrings(const std::vector<std::string>& elements);
  // The elements of a String[] object; "java.lang.ClassCastException" for any other object, an empty
  // list for null.
  static std::vector<std::string> ToStrings(const JavaRef& array);
};

}  // namespace Android
