// The system's handle on one Android-side class: static fields and static calls with typed results.
#pragma once

#include "platform/android/JavaClass.h"
#include "platform/android/JavaHandle.h"
#include "platform/android/ObjectHandle.h"

#include <memory>
#include <string>

namespace Android {

// Result and argument types as for ObjectHandle. Using a disposed handle raises ObjectDisposedException;
// Android-side failures arrive as JavaException.
class ClassHandle : public JavaHandle {
 public:
  // Finds the class in JavaRegistry; "java.lang.ClassNotFoundException" (message: the name) when it is
  // not installed.
  explicit ClassHandle(const std::string& className);
  ClassHandle(ClassHandle&&) noexcept = default;
  ClassHandle& operator=(ClassHandle&&) noexcept = default;
  ~ClassHandle() = default;

  // Releases the class; later calls do nothing.
  void Dispose();
  const std::string& Name() const noexcept { return name_; }

  template <class R = void, class... A>
  R CallStatic(const std::string& method, const A&... args);
  template <class R>
  R GetStatic(const std::string& field);
  template <class V>
  void SetStatic(const std::string& field, const V& value);

 private:
  const JavaClass& Checked() const;

  std::string name_;                // the class's name, kept after disposal for messages
  std::shared_ptr<JavaClass> class_;  // null once released
};

template <class R, class... A>
R ClassHandle::CallStatic(const std::string& method, const A&... args) {
  return detail::FromJava<R>(Checked().CallStatic(method, JavaArgs{detail::ToJava(args)...}), method);
}

template <class R>
R ClassHandle::GetStatic(const std::string& field) {
  return detail::FromJava<R>(Checked().GetStaticField(field), field);
}

template <class V>
void ClassHandle::SetStatic(const std::string& field, const V& value) {
  Checked();
  class_->SetStaticField(field, detail::ToJava(value));
}

}  // namespace Android
