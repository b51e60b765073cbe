// The native library's processor probe.
#pragma once

extern "C" {

// 1 when the device runs on an x86 processor, else 0. The stand-in device is a 64-bit ARM phone, so the
// answer is 0 unless set otherwise (device settings, tests). Thread-safe.
int native_IsX86Arch();
// Sets the probe's answer: nonzero for x86.
void native_SetIsX86Arch(int isX86);

}  // extern "C"
