// libFuzzer target: arbitrary bytes as a run of received datagrams, taken in by one KCP object tuned as the transport tunes it.
#include "platform/kcp/ikcp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kConv = 0x20220511;
constexpr int kMtu = 1400;

int Output(const char*, int len, ikcpcb*, void*) {
  if (len <= 0 || len > kMtu) __builtin_trap();
  return 0;
}

}  // namespace

// The input is a sequence of datagrams, each preceded by a 2-byte little-endian length (cut short at the
// end). After each datagram the clock moves on by the next byte's worth of milliseconds, every complete
// message is taken out, and a small message is sent now and then, so acknowledgements, resends and window
// probes run on what the datagrams did to the state. Only a crash, a sanitizer report or a datagram past
// the MTU is a finding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ikcpcb* kcp = ikcp_create(kConv, nullptr);
  ikcp_setoutput(kcp, &Output);
  ikcp_nodelay(kcp, 1, 0, 1, 0);
  ikcp_wndsize(kcp, 128, 128);
  ikcp_setmtu(kcp, kMtu);
  std::uint32_t clock = 0xFFFFF000u;  // wraps during a long input
  std::size_t at = 0;
  std::vector<char> message;
  int round = 0;
  while (at < size) {
    std::size_t length = data[at++];
    if (at < size) length |= static_cast<std::size_t>(data[at++]) << 8;
    if (length > size - at) length = size - at;
    // An exact copy: a read past the datagram is an ASan report.
    std::vector<char> datagram(data + at, data + at + length);
    at += length;
    ikcp_input(kcp, datagram.empty() ? nullptr : datagram.data(), static_cast<long>(datagram.size()));
    clock += at < size ? data[at] * 4u : 10u;
    ikcp_update(kcp, clock);
    for (int n = ikcp_peeksize(kcp); n >= 0; n = ikcp_peeksize(kcp)) {
      message.resize(static_cast<std::size_t>(n));
      if (ikcp_recv(kcp, message.data(), n) != n) __builtin_trap();
    }
    if (++round % 4 == 0) ikcp_send(kcp, "ping", 4);
  }
  ikcp_release(kcp);
  return 0;
}
