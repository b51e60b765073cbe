// The C interface of the native library's KCP engine: one object per conversation, driven by its caller.
#pragma once

#include <cstdint>

extern "C" {

typedef struct IKCPCB ikcpcb;

// Called from inside ikcp_update with each datagram to send, at most the MTU long. The
// bytes are valid for the call only. The result is ignored.
typedef int (*ikcp_output_fn)(const char* buf, int len, ikcpcb* kcp, void* user);

// A new object for the conversation `conv`; `user` is handed back to the output callback. Null when out
// of memory. Defaults: MTU 1,400; windows 32 (send) and 128 (receive); interval 100 ms; no nodelay.
ikcpcb* ikcp_create(std::uint32_t conv, void* user);
// Frees the object. Asked for from inside the object's own output callback, the release waits until the
// call that runs the callback returns, and that call sends nothing more. Null is ignored.
void ikcp_release(ikcpcb* kcp);
void ikcp_setoutput(ikcpcb* kcp, ikcp_output_fn output);

// Takes in one received datagram of `size` bytes: 0, or below 0 when it is refused (too short, another
// conversation, a length past its end, an unknown command).
int ikcp_input(ikcpcb* kcp, const char* data, long size);
// Queues one message: 0, or below 0 (-1 a bad length, -2 a message of 128 segments or more).
int ikcp_send(ikcpcb* kcp, const char* buffer, int len);
// Moves the next whole message into `buffer` (at most `len` bytes) and returns its size; below 0 when none
// is complete or it does not fit. A negative `len` peeks at -len bytes at most.
int ikcp_recv(ikcpcb* kcp, char* buffer, int len);
// Size of the next whole message, or -1 when none is complete (0 is an empty message).
int ikcp_peeksize(const ikcpcb* kcp);
// Advances the clock (ms, wrapping at 32 bits) and flushes when the interval has passed.
void ikcp_update(ikcpcb* kcp, std::uint32_t current);

// Negative arguments keep a setting; interval is clamped to 10..5000 ms; nc = 0 keeps congestion control on.
int ikcp_nodelay(ikcpcb* kcp, int nodelay, int interval, int resend, int nc);
// 0, or -1 for an MTU below 50.
int ikcp_setmtu(ikcpcb* kcp, int mtu);
// Values of 0 or below keep a window; the receive window is at least 128.
int ikcp_wndsize(ikcpcb* kcp, int sndwnd, int rcvwnd);
// Segments queued or in flight.
int ikcp_waitsnd(const ikcpcb* kcp);

}  // extern "C"
