// The native library stand-in's x86 probe, answered by the native library itself.
#include "platform/android/NativeLibrary.h"

#include "platform/kcp/NativeArch.h"

namespace Android {

int NativeLibrary::native_IsX86Arch() { return ::native_IsX86Arch(); }
void NativeLibrary::SetIsX86Arch(bool isX86) { ::native_SetIsX86Arch(isX86 ? 1 : 0); }

}  // namespace Android
