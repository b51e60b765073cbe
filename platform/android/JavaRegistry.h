// The Android side's installed classes, found by name when the system asks for a class handle.
#pragma once

#include "platform/android/JavaClass.h"

#include <memory>
#include <string>

namespace Android {

// Thread-safe.
class JavaRegistry {
 public:
  // Installs `type` under its name, replacing a class of the same name.
  static void Register(std::shared_ptr<JavaClass> type);
  // The installed class, or null.
  static std::shared_ptr<JavaClass> Find(const std::string& name);
  // Removes the class of that name (nothing when none) and clears its static fields.
  static void Unregister(const std::string& name);
  // Removes every class and clears their static fields (tests).
  static void Reset();
};

}  // namespace Android
