// An Android-side class as the stand-in models it: a name, static fields, static and instance methods, a constructor.
#pragma once

#include "platform/android/JavaValue.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Android {

// Tests and programs build the Android side from these and install them in JavaRegistry. A method is one
// function per name (no overloads): it checks its own arguments (ArgAs) and may throw JavaException,
// which reaches the caller as it is. Any other exception a method throws reaches the caller as
// "java.lang.RuntimeException" with the exception's text. A method that makes objects of its own class
// should hold the class weakly: a class that holds itself through a method is never freed. Thread-safe:
// fields, method tables and the constructor are guarded by one lock, which is not held while a method runs.
class JavaClass {
 public:
  using StaticMethod = std::function<JavaValue(const JavaArgs& args)>;
  using Method = std::function<JavaValue(JavaObject& self, const JavaArgs& args)>;
  // Runs on a new object of the class with the arguments it is made with.
  using Constructor = std::function<void(JavaObject& self, const JavaArgs& args)>;

  static std::shared_ptr<JavaClass> Create(std::string name);

  // The fully qualified name, for example "android.content.pm.PackageManager".
  const std::string& Name() const noexcept { return name_; }

  void SetStaticField(const std::string& field, JavaValue value);
  // "java.lang.NoSuchFieldError" when the field was never set.
  JavaValue GetStaticField(const std::string& field) const;
  // Drops every static field (the registry does this when it lets a class go, which breaks reference
  // cycles such as a class holding its own instance).
  void ClearStaticFields();

  void AddStaticMethod(const std::string& method, StaticMethod body);
  void AddMethod(const std::string& method, Method body);
  // The class's one constructor. A class without one has only the constructor without arguments, which
  // does nothing.
  void SetConstructor(Constructor body);
  // Runs the constructor on `self`, a new object of this class: "java.lang.NoSuchMethodError" (name +
  // ".<init>") for arguments a class without a constructor of its own does not take.
  void Construct(JavaObject& self, const JavaArgs& args) const;
  // "java.lang.NoSuchMethodError" when the class has no such method.
  JavaValue CallStatic(const std::string& method, const JavaArgs& args) const;
  JavaValue Call(JavaObject& self, const std::string& method, const JavaArgs& args) const;

 private:
  explicit JavaClass(std::string name) : name_(std::move(name)) {}

  const std::string name_;                          // fixed at creation
  mutable std::mutex lock_;                         // guards the three maps
  std::map<std::string, JavaValue> staticFields_;   // empty; set by SetStaticField
  std::map<std::string, StaticMethod> staticMethods_;  // empty
  std::map<std::string, Method> methods_;           // empty; instance methods
  Constructor constructor_;                         // empty: only the constructor without arguments
};

}  // namespace Android
