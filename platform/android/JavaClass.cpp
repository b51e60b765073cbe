// Android-side classes of the stand-in: field storage and method dispatch.
#include "platform/android/JavaClass.h"

#include "platform/android/JavaObject.h"

#include <exception>
#include <string>
#include <utility>

namespace Android {
namespace {

// Runs an Android-side method: a JavaException passes as it is, anything else becomes a RuntimeException.
template <class F>
JavaValue RunMethod(F&& body) {
  try {
    return body();
  } catch (const JavaException&) {
    throw;
  } catch (const std::exception& e) {
    throw JavaException("java.lang.RuntimeException", e.what());
  }
}

}  // namespace

std::shared_ptr<JavaClass> JavaClass::Create(std::string name) {
  return std::shared_ptr<JavaClass>(new JavaClass(std::move(name)));
}

void JavaClass::SetStaticField(const std::string& field, JavaValue value) {
  std::lock_guard guard(lock_);
  staticFields_[field] = std::move(value);
}

JavaValue JavaClass::GetStaticField(const std::string& field) const {
  std::lock_guard guard(lock_);
  auto found = staticFields_.find(field);
  if (found == staticFields_.end()) throw JavaException("java.lang.NoSuchFieldError", name_ + "." + field);
  return found->second;
}

void JavaClass::ClearStaticFields() {
  std::map<std::string, JavaValue> dropped;
  {
    std::lock_guard guard(lock_);
    dropped.swap(staticFields_);
  }
  // `dropped` dies here, outside the lock: its objects may hold this class.
}

void JavaClass::AddStaticMethod(const std::string& method, StaticMethod body) {
  std::lock_guard guard(lock_);
  staticMethods_[method] = std::move(body);
}

void JavaClass::AddMethod(const std::string& method, Method body) {
  std::lock_guard guard(lock_);
  methods_[method] = std::move(body);
}

void JavaClass::SetConstructor(Constructor body) {
  std::lock_guard guard(lock_);
  constructor_ = std::move(body);
}

void JavaClass::Construct(JavaObject& self, const JavaArgs& args) const {
  Constructor body;
  {
    std::lock_guard guard(lock_);
    body = constructor_;
  }
  if (!body) {
    if (!args.empty())
      throw JavaException("java.lang.NoSuchMethodError",
                          name_ + ".<init> with " + std::to_string(args.size()) + " arguments");
    return;
  }
  RunMethod([&] {
    body(self, args);
    return JavaValue{};
  });
}

JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs& args) const {
  StaticMethod body;
  {
    std::lock_guard guard(lock_);
    auto found = staticMethods_.find(method);
    if (found == staticMethods_.end()) throw JavaException("java.lang.NoSuchMethodError", name_ + "." + method);
    body = found->second;
  }
  return RunMethod([&] { return body(args); });
}

JavaValue JavaClass::Call(JavaObject& self, const std::string& method, const JavaArgs& args) const {
  Method body;
  {
    std::lock_guard guard(lock_);
    auto found = methods_.find(method);
    if (found == methods_.end()) throw JavaException("java.lang.NoSuchMethodError", name_ + "." + method);
    body = found->second;
  }
  return RunMethod([&] { return body(self, args); });
}

}  // namespace Android
