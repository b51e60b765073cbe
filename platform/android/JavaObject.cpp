// Android-side objects of the stand-in: field storage and instance calls.
#include "platform/android/JavaObject.h"

#include <stdexcept>
#include <utility>

namespace Android {

JavaRef JavaObject::Create(std::shared_ptr<JavaClass> type) {
  if (!type) throw std::invalid_argument("JavaObject::Create: null class");
  return JavaRef(new JavaObject(std::move(type)));
}

void JavaObject::SetField(const std::string& field, JavaValue value) {
  std::lock_guard guard(lock_);
  fields_[field] = std::move(value);
}

JavaValue JavaObject::GetField(const std::string& field) const {
  std::lock_guard guard(lock_);
  auto found = fields_.find(field);
  if (found == fields_.end()) throw JavaException("java.lang.NoSuchFieldError", class_->Name() + "." + field);
  return found->second;
}

JavaValue JavaObject::Call(const std::string& method, const JavaArgs& args) { return class_->Call(*this, method, args); }

}  // namespace Android
