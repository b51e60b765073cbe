// An Android-side object as the stand-in models it: an instance of a JavaClass with its own fields.
#pragma once

#include "platform/android/JavaClass.h"
#include "platform/android/JavaValue.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Android {

// Made by tests and programs (the Android side); the system reaches it only through an ObjectHandle.
// Thread-safe: fields are guarded by the object's lock.
class JavaObject {
 public:
  static JavaRef Create(std::shared_ptr<JavaClass> type);

  const std::shared_ptr<JavaClass>& Class() const noexcept { return class_; }

  void SetField(const std::string& field, JavaValue value);
  // "java.lang.NoSuchFieldError" when the field was never set.
  JavaValue GetField(const std::string& field) const;

  // An instance method of the object's class, called on this object.
  JavaValue Call(const std::string& method, const JavaArgs& args);

 private:
  explicit JavaObject(std::shared_ptr<JavaClass> type) : class_(std::move(type)) {}

  const std::shared_ptr<JavaClass> class_;  // never null
  mutable std::mutex lock_;                 // guards fields_
  std::map<std::string, JavaValue> fields_; // empty; set by SetField
};

}  // namespace Android
