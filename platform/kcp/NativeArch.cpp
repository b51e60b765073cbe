// The native library's processor probe.
#include "platform/kcp/NativeArch.h"

#include <atomic>

namespace {

std::atomic<int> isX86{0};  // 0; the stand-in device's processor is ARM

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int native_IsX86Arch() { return isX86.load() != 0 ? 1 : 0; }
__attribute__((visibility("default"))) void native_SetIsX86Arch(int value) { isX86.store(value != 0 ? 1 : 0); }

}  // extern "C"
