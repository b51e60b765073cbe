// The C interface over Kcp::Control, with release deferred while the object is inside one of its own calls.
#include "platform/kcp/ikcp.h"

#include "platform/kcp/KcpControl.h"

#include <new>

#define IKCP_EXPORT __attribute__((visibility("default")))

struct IKCPCB {
  explicit IKCPCB(std::uint32_t conv, void* user) : control(conv), user(user) {}

  Kcp::Control control;
  void* user;                      // handed back to the output callback
  ikcp_output_fn output = nullptr;  // null: datagrams are dropped
  int depth = 0;                   // 0; calls of this object under way (the output callback may enter)
  bool releasePending = false;     // false; ikcp_release was asked for while depth > 0
};

namespace {

// Entered around every call that may run the output callback: a release asked for inside waits until the
// outermost call returns. A call made from inside the output callback into the same object (other than
// ikcp_release) is refused: the engine is in the middle of a flush.
class Entry {
 public:
  explicit Entry(ikcpcb* kcp) : kcp(kcp) { allowed = kcp != nullptr && kcp->depth == 0 && !kcp->releasePending; if (allowed) ++kcp->depth; }
  ~Entry() {
    if (!allowed) return;
    if (--kcp->depth == 0 && kcp->releasePending) delete kcp;
  }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;
  bool Allowed() const { return allowed; }

 private:
  ikcpcb* kcp;
  bool allowed = false;
};

}  // namespace

extern "C" {

IKCP_EXPORT ikcpcb* ikcp_create(std::uint32_t conv, void* user) {
  ikcpcb* kcp = new (std::nothrow) IKCPCB(conv, user);
  if (kcp == nullptr) return nullptr;
  kcp->control.SetOutput([kcp](const std::uint8_t* data, int size) {
    if (kcp->output != nullptr && size > 0) kcp->output(reinterpret_cast<const char*>(data), size, kcp, kcp->user);
  });
  return kcp;
}

IKCP_EXPORT void ikcp_release(ikcpcb* kcp) {
  if (kcp == nullptr || kcp->releasePending) return;
  if (kcp->depth > 0) {
    kcp->releasePending = true;
    kcp->control.Halt();
    return;
  }
  delete kcp;
}

IKCP_EXPORT void ikcp_setoutput(ikcpcb* kcp, ikcp_output_fn output) {
  if (kcp != nullptr) kcp->output = output;
}

IKCP_EXPORT int ikcp_input(ikcpcb* kcp, const char* data, long size) {
  Entry entry(kcp);
  if (!entry.Allowed()) return -1;
  return kcp->control.Input(reinterpret_cast<const std::uint8_t*>(data), size);
}

IKCP_EXPORT int ikcp_send(ikcpcb* kcp, const char* buffer, int len) {
  Entry entry(kcp);
  if (!entry.Allowed()) return -1;
  return kcp->control.Send(reinterpret_cast<const std::uint8_t*>(buffer), len);
}

IKCP_EXPORT int ikcp_recv(ikcpcb* kcp, char* buffer, int len) {
  Entry entry(kcp);
  if (!entry.Allowed()) return -1;
  return kcp->control.Recv(reinterpret_cast<std::uint8_t*>(buffer), len);
}

IKCP_EXPORT int ikcp_peeksize(const ikcpcb* kcp) {
  if (kcp == nullptr || kcp->depth > 0 || kcp->releasePending) return -1;
  return kcp->control.PeekSize();
}

IKCP_EXPORT void ikcp_update(ikcpcb* kcp, std::uint32_t current) {
  Entry entry(kcp);
  if (entry.Allowed()) kcp->control.Update(current);
}

IKCP_EXPORT int ikcp_nodelay(ikcpcb* kcp, int nodelay, int interval, int resend, int nc) {
  Entry entry(kcp);
  if (!entry.Allowed()) return -1;
  return kcp->control.SetNoDelay(nodelay, interval, resend, nc);
}

IKCP_EXPORT int ikcp_setmtu(ikcpcb* kcp, int mtu) {
  Entry entry(kcp);
  if (!entry.Allowed()) return -1;
  return kcp->control.SetMtu(mtu);
}

IKCP_EXPORT int ikcp_wndsize(ikcpcb* kcp, int sndwnd, int rcvwnd) {
  Entry entry(kcp);
  if (!entry.Allowed()) return -1;
  return kcp->control.SetWindowSize(sndwnd, rcvwnd);
}

IKCP_EXPORT int ikcp_waitsnd(const ikcpcb* kcp) { return kcp == nullptr ? 0 : kcp->control.WaitSend(); }

}  // extern "C"
