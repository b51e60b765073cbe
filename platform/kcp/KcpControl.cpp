// The KCP protocol engine.
#include "platform/kcp/KcpControl.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Kcp {
namespace {

// Turns messages into numbered, acknowledged segments and rebuilds them on the other side. Send
// cuts a message into sendQueue; Flush numbers segments as the window allows, keeps them in
// sendBuffer until acknowledged, and packs them through Append into datagrams for the output
// callback. Input releases acknowledged segments and files new data in receiveBuffer, from which
// MoveReceived passes in-order segments to receiveQueue for Recv. Acks and window notices wait for
// the next Flush. Update supplies the clock and decides when to flush; before its first call Flush
// does nothing.
constexpr std::uint32_t kRtoNoDelay = 30;    // ms; least RTO with nodelay
constexpr std::uint32_t kRtoMin = 100;       // ms; least RTO otherwise
constexpr std::uint32_t kRtoMax = 60000;     // ms
constexpr std::uint32_t kAskSend = 1;        // probe bit: ask the peer's window
constexpr std::uint32_t kAskTell = 2;        // probe bit: tell our window
constexpr std::uint32_t kThreshMin = 2;      // segments
constexpr std::uint32_t kProbeInit = 7000;   // ms before the first window ask
constexpr std::uint32_t kProbeLimit = 120000;  // ms between window asks at most
constexpr std::int32_t kClockJump = 10000;   // ms; a clock jump this large restarts the flush schedule

std::uint32_t Bound(std::uint32_t lower, std::uint32_t value, std::uint32_t upper) {
  return std::min(std::max(lower, value), upper);
}

}  // namespace

Control::Control(std::uint32_t conv) : conv(conv) { datagram.reserve(mtu); }

void Control::SetOutput(Output out) { output = std::move(out); }

int Control::Send(const std::uint8_t* data, int len) {
  if (len < 0 || (len > 0 && data == nullptr)) return -1;
  const std::uint32_t size = static_cast<std::uint32_t>(len);
  // An empty message still takes one segment. With an mss of 1000, 2500 bytes make (2500 + 999) /
  // 1000 = 3 segments.
  const std::uint32_t count = size <= mss ? 1 : (size + mss - 1) / mss;
  if (count >= kDefaultReceiveWindow) return -2;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t part = std::min(mss, size - i * mss);
    Segment segment;
    // frg counts the fragments still to come, so three segments carry 2, 1, 0 and the receiver
    // ends the message at 0.
    segment.header.frg = static_cast<std::uint8_t>(count - i - 1);
    segment.header.len = part;
    if (part > 0) segment.data.assign(data + static_cast<std::size_t>(i) * mss, data + static_cast<std::size_t>(i) * mss + part);
    sendQueue.push_back(std::move(segment));
  }
  return 0;
}

// Size of the next whole message, or -1 while fragments are missing: a first fragment with frg 2
// needs at least 3 queued segments.
int Control::PeekSize() const {
  if (receiveQueue.empty()) return -1;
  const Segment& first = receiveQueue.front();
  if (first.header.frg == 0) return static_cast<int>(first.header.len);
  if (receiveQueue.size() < static_cast<std::size_t>(first.header.frg) + 1) return -1;
  std::size_t total = 0;
  for (const Segment& segment : receiveQueue) {
    total += segment.header.len;
    if (segment.header.frg == 0) break;
  }
  return static_cast<int>(total);
}

// Copies out the next whole message and returns its size. A negative len peeks: its absolute value
// is the room in out, and the message stays queued. Returns -1 for an empty queue, -2 for an
// incomplete message and -3 when out is null or too small for its bytes.
int Control::Recv(std::uint8_t* out, int len) {
  if (receiveQueue.empty()) return -1;
  const bool peek = len < 0;
  const std::size_t room = peek ? static_cast<std::size_t>(-static_cast<long long>(len)) : static_cast<std::size_t>(len);
  const int size = PeekSize();
  if (size < 0) return -2;
  if (static_cast<std::size_t>(size) > room) return -3;
  if (size > 0 && out == nullptr) return -3;
  const bool recover = receiveQueue.size() >= rcvWnd;

  std::size_t copied = 0;
  auto it = receiveQueue.begin();
  while (it != receiveQueue.end()) {
    const bool last = it->header.frg == 0;
    if (!it->data.empty()) std::memcpy(out + copied, it->data.data(), it->data.size());
    copied += it->data.size();
    it = peek ? std::next(it) : receiveQueue.erase(it);
    if (last) break;
  }
  if (peek) return size;

  MoveReceived();
  // The window was full and now has room again: tell the peer without waiting for its ask.
  if (recover && receiveQueue.size() < rcvWnd) probe |= kAskTell;
  return size;
}

// Segments leave only at exactly rcvNxt, so a gap holds back what follows it: with rcvNxt 5 and 5,
// 6, 8 buffered, 5 and 6 move and 8 waits for 7.
void Control::MoveReceived() {
  while (!receiveBuffer.empty() && receiveBuffer.front().header.sn == rcvNxt && receiveQueue.size() < rcvWnd) {
    receiveQueue.push_back(std::move(receiveBuffer.front()));
    receiveBuffer.pop_front();
    ++rcvNxt;
  }
}

void Control::UpdateRtt(std::int32_t rtt) {
  // The timestamp is echoed by the peer, so a sample can be anything up to 2^31 ms. Past the largest
  // timeout it says nothing more, and bounding it keeps the smoothing sums inside 32 bits.
  rtt = std::min(rtt, static_cast<std::int32_t>(kRtoMax));
  // The first sample becomes the average, and half of it the deviation. Later ones are smoothed
  // in: with average 100, deviation 20 and a sample of 180, delta is 80, the deviation (60 + 80) /
  // 4 = 35 and the average (700 + 180) / 8 = 110. The timeout is then 110 + 140 = 250, if interval
  // is at most 140.
  if (rxSrtt == 0) {
    rxSrtt = rtt;
    rxRttval = rtt / 2;
  } else {
    const std::int32_t delta = rtt > rxSrtt ? rtt - rxSrtt : rxSrtt - rtt;
    rxRttval = (3 * rxRttval + delta) / 4;
    rxSrtt = (7 * rxSrtt + rtt) / 8;
    if (rxSrtt < 1) rxSrtt = 1;
  }
  const std::uint32_t rto = static_cast<std::uint32_t>(rxSrtt) +
                            std::max(interval, 4 * static_cast<std::uint32_t>(rxRttval));
  rxRto = Bound(rxMinrto, rto, kRtoMax);
}

void Control::ShrinkBuffer() { sndUna = sendBuffer.empty() ? sndNxt : sendBuffer.front().header.sn; }

void Control::ParseAck(std::uint32_t sn) {
  if (Diff(sn, sndUna) < 0 || Diff(sn, sndNxt) >= 0) return;
  for (auto it = sendBuffer.begin(); it != sendBuffer.end(); ++it) {
    if (it->header.sn == sn) {
      sendBuffer.erase(it);
      return;
    }
    if (Diff(sn, it->header.sn) < 0) return;
  }
}

// Cumulative: una is the next number the peer expects, so segments numbered below it have arrived.
void Control::ParseUna(std::uint32_t una) {
  while (!sendBuffer.empty() && Diff(una, sendBuffer.front().header.sn) > 0) sendBuffer.pop_front();
}

// Adds one to fastack for each segment still in flight below sn. Input calls it once per datagram
// with the highest acknowledged number, so ten acks in one datagram count as one skip.
void Control::ParseFastAck(std::uint32_t sn) {
  if (Diff(sn, sndUna) < 0 || Diff(sn, sndNxt) >= 0) return;
  for (Segment& segment : sendBuffer) {
    if (Diff(sn, segment.header.sn) < 0) break;
    if (sn != segment.header.sn) ++segment.fastack;
  }
}

void Control::ParseData(Segment&& segment) {
  const std::uint32_t sn = segment.header.sn;
  if (Diff(sn, rcvNxt + rcvWnd) >= 0 || Diff(sn, rcvNxt) < 0) return;
  // Sorted by sequence number; a repeat is dropped. O(n) from the back: arrivals are mostly in order.
  auto it = receiveBuffer.end();
  while (it != receiveBuffer.begin()) {
    auto before = std::prev(it);
    if (before->header.sn == sn) return;
    if (Diff(sn, before->header.sn) > 0) break;
    it = before;
  }
  receiveBuffer.insert(it, std::move(segment));
  MoveReceived();
}

int Control::Input(const std::uint8_t* data, long size) {
  if (data == nullptr || size < static_cast<long>(kHeaderSize)) return -1;
  const std::uint32_t prevUna = sndUna;
  std::uint32_t maxack = 0;
  bool anyAck = false;
  std::size_t left = static_cast<std::size_t>(size);
  int result = 0;

  // A datagram can hold several segments. A bad one ends the loop with an error code, but those
  // before it have taken effect and the steps after the loop still run.
  while (left >= kHeaderSize) {
    const SegmentHeader h = DecodeHeader(data);
    data += kHeaderSize;
    left -= kHeaderSize;
    if (h.conv != conv) {
      result = -1;
      break;
    }
    if (h.len > left) {
      result = -2;
      break;
    }
    if (h.cmd != kPush && h.cmd != kAck && h.cmd != kWindowAsk && h.cmd != kWindowTell) {
      result = -3;
      break;
    }
    rmtWnd = h.wnd;
    ParseUna(h.una);
    ShrinkBuffer();

    if (h.cmd == kAck) {
      const std::int32_t rtt = Diff(current, h.ts);
      if (rtt >= 0) UpdateRtt(rtt);
      ParseAck(h.sn);
      ShrinkBuffer();
      if (!anyAck || Diff(h.sn, maxack) > 0) maxack = h.sn;
      anyAck = true;
    } else if (h.cmd == kPush) {
      if (Diff(h.sn, rcvNxt + rcvWnd) < 0) {
        // A segment below rcvNxt is a repeat, but it is acknowledged again because the earlier ack
        // may have been lost.
        ackList.push_back({h.sn, h.ts});
        if (Diff(h.sn, rcvNxt) >= 0) {
          Segment segment;
          segment.header = h;
          segment.data.assign(data, data + h.len);
          ParseData(std::move(segment));
        }
      }
    } else if (h.cmd == kWindowAsk) {
      probe |= kAskTell;
    }
    data += h.len;
    left -= h.len;
  }

  if (anyAck) ParseFastAck(maxack);

  if (Diff(sndUna, prevUna) > 0 && cwnd < rmtWnd) {
    // New data acknowledged: slow start below the threshold, then about one segment per window.
    if (cwnd < ssthresh) {
      ++cwnd;
      incr += mss;
    } else {
      if (incr < mss) incr = mss;
      // incr tracks the window in bytes, so gains smaller than a segment add up: with mss 1000 and
      // incr 10000, one call adds 100 + 62.
      incr += (mss * mss) / incr + (mss / 16);
      if ((cwnd + 1) * mss <= incr) cwnd = (incr + mss - 1) / (mss > 0 ? mss : 1);
    }
    if (cwnd > rmtWnd) {
      cwnd = rmtWnd;
      incr = rmtWnd * mss;
    }
  }
  return result;
}

std::uint16_t Control::UnusedWindow() const {
  const std::size_t used = receiveQueue.size();
  return used < rcvWnd ? static_cast<std::uint16_t>(std::min<std::size_t>(rcvWnd - used, 0xFFFF)) : 0;
}

bool Control::FlushDatagram() {
  if (halted) return false;
  if (!datagram.empty() && output) output(datagram.data(), static_cast<int>(datagram.size()));
  datagram.clear();
  return !halted;
}

bool Control::Append(const SegmentHeader& header, const std::uint8_t* data, std::size_t size) {
  if (halted) return false;
  // A segment that would push the datagram past mtu first sends out what has gathered, so a
  // segment is not split across datagrams.
  if (datagram.size() + kHeaderSize + size > mtu && !FlushDatagram()) return false;
  const std::size_t at = datagram.size();
  datagram.resize(at + kHeaderSize + size);
  EncodeHeader(header, datagram.data() + at);
  if (size > 0) std::memcpy(datagram.data() + at + kHeaderSize, data, size);
  return true;
}

void Control::Flush() {
  if (!updated || halted) return;
  SegmentHeader control;
  control.conv = conv;
  control.cmd = kAck;
  control.wnd = UnusedWindow();
  control.una = rcvNxt;

  for (const AckItem& ack : ackList) {
    control.sn = ack.sn;
    control.ts = ack.ts;
    if (!Append(control, nullptr, 0)) return;
  }
  ackList.clear();

  // The peer's window is closed: ask for it after a pause that grows by half each time.
  if (rmtWnd == 0) {
    // The first pass with a closed window only starts the timer. The waits then run 7000, 10500,
    // 15750 ms and on up to 120000.
    if (probeWait == 0) {
      probeWait = kProbeInit;
      tsProbe = current + probeWait;
    } else if (Diff(current, tsProbe) >= 0) {
      if (probeWait < kProbeInit) probeWait = kProbeInit;
      probeWait += probeWait / 2;
      if (probeWait > kProbeLimit) probeWait = kProbeLimit;
      tsProbe = current + probeWait;
      probe |= kAskSend;
    }
  } else {
    tsProbe = 0;
    probeWait = 0;
  }
  control.sn = 0;
  control.ts = 0;
  if (probe & kAskSend) {
    control.cmd = kWindowAsk;
    if (!Append(control, nullptr, 0)) return;
  }
  if (probe & kAskTell) {
    control.cmd = kWindowTell;
    if (!Append(control, nullptr, 0)) return;
  }
  probe = 0;

  std::uint32_t window = std::min(sndWnd, rmtWnd);
  if (!nocwnd) window = std::min(cwnd, window);
  // Sequence numbers are given out here, not in Send: with sndUna 20 and a window of 4, segments
  // up to 23 go in flight and the rest stay queued.
  while (!sendQueue.empty() && Diff(sndNxt, sndUna + window) < 0) {
    Segment segment = std::move(sendQueue.front());
    sendQueue.pop_front();
    segment.header.conv = conv;
    segment.header.cmd = kPush;
    segment.header.wnd = control.wnd;
    segment.header.ts = current;
    segment.header.sn = sndNxt++;
    segment.header.una = rcvNxt;
    segment.resendTs = current;
    segment.rto = rxRto;
    segment.fastack = 0;
    segment.xmit = 0;
    sendBuffer.push_back(std::move(segment));
  }

  // With fastresend 0 the threshold is so high that early resends are in effect off.
  const std::uint32_t resent = fastresend > 0 ? fastresend : 0xFFFFFFFFu;
  const std::uint32_t rtomin = nodelay == 0 ? (rxRto >> 3) : 0;
  bool change = false;
  bool lost = false;
  for (Segment& segment : sendBuffer) {
    bool needsend = false;
    if (segment.xmit == 0) {
      needsend = true;
      ++segment.xmit;
      segment.rto = rxRto;
      segment.resendTs = current + segment.rto + rtomin;
    } else if (Diff(current, segment.resendTs) >= 0) {
      needsend = true;
      ++segment.xmit;
      // Timeouts back off. Without nodelay rto at least doubles, 200 to 400; with nodelay 1 it
      // grows by half, 200 to 300; from 2 on it adds half of rxRto.
      if (nodelay == 0) {
        segment.rto += std::max(segment.rto, rxRto);
      } else {
        const std::uint32_t step = nodelay < 2 ? segment.rto : rxRto;
        segment.rto += step / 2;
      }
      segment.resendTs = current + segment.rto;
      lost = true;
    } else if (segment.fastack >= resent && (segment.xmit <= fastlimit || fastlimit == 0)) {
      needsend = true;
      ++segment.xmit;
      segment.fastack = 0;
      segment.resendTs = current + segment.rto;
      change = true;
    }
    if (!needsend) continue;
    segment.header.ts = current;
    segment.header.wnd = control.wnd;
    segment.header.una = rcvNxt;
    if (!Append(segment.header, segment.data.data(), segment.data.size())) return;
    if (segment.xmit >= kDeadLink) state = 0xFFFFFFFFu;
  }
  if (!FlushDatagram()) return;

  // After an early resend with 20 in flight and fastresend 2, ssthresh becomes 10 and cwnd 12. The
  // timeout branch comes second, so when both occur it halves that 12 to a threshold of 6 and
  // drops cwnd to 1.
  if (change) {
    const std::uint32_t inflight = sndNxt - sndUna;
    ssthresh = std::max(inflight / 2, kThreshMin);
    cwnd = ssthresh + resent;
    incr = cwnd * mss;
  }
  if (lost) {
    ssthresh = std::max(cwnd / 2, kThreshMin);
    cwnd = 1;
    incr = mss;
  }
  if (cwnd < 1) {
    cwnd = 1;
    incr = mss;
  }
}

void Control::Update(std::uint32_t now) {
  current = now;
  if (!updated) {
    updated = true;
    tsFlush = current;
  }
  std::int32_t slap = Diff(current, tsFlush);
  if (slap >= kClockJump || slap < -kClockJump) {
    tsFlush = current;
    slap = 0;
  }
  if (slap >= 0) {
    tsFlush += interval;
    // After a late call the next flush is counted from now, so missed intervals are not made up:
    // interval 100, tsFlush 1000 and now 1250 give 1350.
    if (Diff(current, tsFlush) >= 0) tsFlush = current + interval;
    Flush();
  }
}

// A negative argument leaves its setting as it is. The new floor in rxMinrto takes effect with the
// next round-trip sample, since rxRto is not recomputed here.
int Control::SetNoDelay(int nd, int iv, int resend, int nc) {
  if (nd >= 0) {
    nodelay = static_cast<std::uint32_t>(nd);
    rxMinrto = nd != 0 ? kRtoNoDelay : kRtoMin;
  }
  if (iv >= 0) interval = Bound(10, static_cast<std::uint32_t>(iv), 5000);
  if (resend >= 0) fastresend = static_cast<std::uint32_t>(resend);
  if (nc >= 0) nocwnd = nc != 0;
  return 0;
}

// Values below 50 are refused with -1 and change nothing. Segments already queued keep the size
// they were cut to, so set this before sending.
int Control::SetMtu(int value) {
  if (value < 50) return -1;
  mtu = static_cast<std::uint32_t>(value);
  mss = mtu - kOverhead;
  datagram.clear();
  datagram.reserve(mtu);
  return 0;
}

// Zero or a negative value leaves that window unchanged. The receive window does not go below
// kDefaultReceiveWindow, because Send allows messages of up to one segment less and a whole
// message must fit in receiveQueue to be read.
int Control::SetWindowSize(int sndwnd, int rcvwnd) {
  if (sndwnd > 0) sndWnd = static_cast<std::uint32_t>(sndwnd);
  if (rcvwnd > 0) rcvWnd = std::max(static_cast<std::uint32_t>(rcvwnd), kDefaultReceiveWindow);
  return 0;
}

}  // namespace Kcp
