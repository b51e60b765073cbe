// The application's native library "native" as the Android side reaches it: its x86 processor probe.
#pragma once

namespace Android {

// The answer is configurable (tests, device settings). Thread-safe.
class NativeLibrary {
 public:
  static constexpr const char* LibraryName = "native";

  // 1 on an x86 processor, else 0.
  static int native_IsX86Arch();
  static void SetIsX86Arch(bool isX86);  // false by default
};

}  // namespace Android
