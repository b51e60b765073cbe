// Handles on Android-side classes: lookup in the registry and static access.
#include "platform/android/ClassHandle.h"

#include "platform/android/JavaRegistry.h"

namespace Android {

ClassHandle::ClassHandle(const std::string& className) : name_(className), class_(JavaRegistry::Find(className)) {
  if (!class_) throw JavaException("java.lang.ClassNotFoundException", className);
  Hold();
}

void ClassHandle::Dispose() {
  class_.reset();
  MarkDisposed();
}

const JavaClass& ClassHandle::Checked() const {
  ThrowIfDisposed("ClassHandle");
  return *class_;
}

}  // namespace Android
