// Handles on Android-side objects: null checks, dispatch and result type errors.
#include "platform/android/ObjectHandle.h"

#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"

#include <memory>
#include <utility>

namespace Android {

ObjectHandle::ObjectHandle(JavaRef object) : object_(std::move(object)) {
  if (object_) Hold();
}

void ObjectHandle::Dispose() {
  object_.reset();
  MarkDisposed();
}

JavaValue ObjectHandle::CallValue(const std::string& method, const JavaArgs& args) {
  ThrowIfDisposed("ObjectHandle");
  if (!object_) {
    throw JavaException("java.lang.NullPointerException",
                        "Attempt to invoke method '" + method + "' on a null object reference");
  }
  return object_->Call(method, args);
}

ObjectHandle ObjectHandle::NewObject(const std::string& className, const JavaArgs& args) {
  std::shared_ptr<JavaClass> type = JavaRegistry::Find(className);
  if (!type) throw JavaException("java.lang.ClassNotFoundException", className);
  JavaRef object = JavaObject::Create(type);
  type->Construct(*object, args);
  return ObjectHandle(std::move(object));
}

JavaValue ObjectHandle::CallStaticValue(const std::string& method, const JavaArgs& args) {
  ThrowIfDisposed("ObjectHandle");
  if (!object_) {
    throw JavaException("java.lang.NullPointerException",
                        "Attempt to invoke static method '" + method + "' through a null object reference");
  }
  return object_->Class()->CallStatic(method, args);
}

JavaValue ObjectHandle::GetValue(const std::string& field) {
  ThrowIfDisposed("ObjectHandle");
  if (!object_) {
    throw JavaException("java.lang.NullPointerException",
                        "Attempt to read from field '" + field + "' on a null object reference");
  }
  return object_->GetField(field);
}

void ObjectHandle::SetValue(const std::string& field, JavaValue value) {
  ThrowIfDisposed("ObjectHandle");
  if (!object_) {
    throw JavaException("java.lang.NullPointerException",
                        "Attempt to write to field '" + field + "' on a null object reference");
  }
  object_->SetField(field, std::move(value));
}

namespace detail {

void ThrowWrongResult(const JavaValue& value, const char* wanted, const std::string& member) {
  throw JavaException("java.lang.ClassCastException",
                      member + ": " + JavaTypeName(value) + " cannot be cast to " + wanted);
}

}  // namespace detail
}  // namespace Android
