// Java text arrays of the stand-in.
#include "platform/android/JavaArray.h"

#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"

#include <cstdint>

namespace Android {
namespace {

const std::shared_ptr<JavaClass>& StringArrayClass() {
  static const std::shared_ptr<JavaClass> type = JavaClass::Create(JavaArray::StringArrayClassName);
  return type;
}

}  // namespace

JavaRef JavaArray::FromStrings(const std::vector<std::string>& elements) {
  JavaRef array = JavaObject::Create(StringArrayClass());
  array->SetField("length", static_cast<std::int32_t>(elements.size()));
  for (std::size_t i = 0; i < elements.size(); ++i) array->SetField(std::to_string(i), elements[i]);
  return array;
}

std::vector<std::string> JavaArray::ToStrings(const JavaRef& array) {
  if (!array) return {};
  if (array->Class()->Name() != StringArrayClassName)
    throw JavaException("java.lang.ClassCastException",
                        array->Class()->Name() + " cannot be cast to " + StringArrayClassName);
  const auto length = std::get<std::int32_t>(array->GetField("length"));
  std::vector<std::string> elements;
  elements.reserve(static_cast<std::size_t>(length));
  for (std::int32_t i = 0; i < length; ++i) {
    JavaValue element = array->GetField(std::to_string(i));
    auto* text = std::get_if<std::string>(&element);
    elements.push_back(text ? *text : std::string());
  }
  return elements;
}

}  // namespace Android
