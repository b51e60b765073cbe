// The native library stand-in's x86 probe.
#include "platform/android/NativeLibrary.h"

#include <atomic>

namespace Android {
namespace {

std::atomic<bool>& IsX86() {
  static std::atomic<bool> isX86{false};
  return isX86;
}

}  // namespace

int NativeLibrary::native_IsX86Arch() { return IsX86().load() ? 1 : 0; }
void NativeLibrary::SetIsX86Arch(bool isX86) { IsX86().store(isX86); }

}  // namespace Android
