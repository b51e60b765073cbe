// One end of a KCP conversation: segmentation, acknowledgement, retransmission, windows and congestion control.
#pragma once

#include "platform/kcp/KcpSegment.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace Kcp {

// Reliable, ordered delivery of messages over an unreliable datagram link. Messages are cut into segments
// of at most the MTU less the header; their fragment numbers count down to 0 on the last one. The receiver
// acknowledges every segment it accepts (selectively, by sequence number) and every header carries the
// cumulative acknowledgement `una`. A segment is resent when its retransmission timeout passes or when
// `resend` later segments were acknowledged before it (fast resend). A peer that announces a window of 0 is
// probed with a growing pause.
//
// Every datagram is treated as hostile: Input reads nothing outside the bytes it is given and refuses what
// does not parse. Not thread-safe; the caller serialises every call on one object.
class Control {
 public:
  // Called with each datagram to send (at most the MTU long) from inside Update and Flush.
  using Output = std::function<void(const std::uint8_t* data, int size)>;

  static constexpr int kOverhead = static_cast<int>(kHeaderSize);
  static constexpr int kDefaultMtu = 1400;
  static constexpr std::uint32_t kDefaultReceiveWindow = 128;  // also the least receive window and the
                                                               // bound on fragments per message
  static constexpr std::uint32_t kDeadLink = 20;               // transmissions of one segment that mark the link dead

  explicit Control(std::uint32_t conv);

  void SetOutput(Output output);

  // Queues one message of `len` bytes (0 allowed: one empty segment). -1 for a negative length or missing
  // bytes, -2 when the message needs 128 segments or more; else 0.
  int Send(const std::uint8_t* data, int len);
  // Moves the next whole message into `out` (at most `len` bytes) and returns its size. A negative `len`
  // copies -len bytes at most without consuming the message. -1 no message, -2 the message is incomplete,
  // -3 it does not fit.
  int Recv(std::uint8_t* out, int len);
  // Size of the next whole message; -1 when none is complete.
  int PeekSize() const;
  // Takes in one datagram. 0 when every segment was read; -1 too short, a missing pointer or another
  // conversation, -2 a length past the datagram, -3 an unknown command (segments before the bad one count).
  int Input(const std::uint8_t* data, long size);
  // Advances the clock to `current` (ms, wrapping) and flushes when the interval has passed.
  void Update(std::uint32_t current);
  // Sends acknowledgements, window probes and every segment that is due, now.
  void Flush();

  // Negative arguments keep the setting. nodelay != 0 lowers the least RTO to 30 ms (else 100) and grows
  // a resent segment's RTO by half instead of doubling it; interval is clamped to 10..5000 ms; resend > 0
  // is the fast-resend threshold (0 off); nc != 0 turns congestion control off.
  int SetNoDelay(int nodelay, int interval, int resend, int nc);
  // -1 below 50 bytes; else 0.
  int SetMtu(int mtu);
  // Values of 0 or below keep the setting; the receive window is at least 128.
  int SetWindowSize(int sndwnd, int rcvwnd);
  // Stops a flush in progress after its current datagram; no datagram goes out afterwards.
  void Halt() { halted = true; }

  // Views for tests and diagnostics.
  std::uint32_t State() const { return state; }  // 0; 0xFFFFFFFF once a segment was sent kDeadLink times
  int WaitSend() const { return static_cast<int>(sendBuffer.size() + sendQueue.size()); }
  std::uint32_t Rto() const { return rxRto; }
  std::uint32_t Mss() const { return mss; }
  std::uint32_t Interval() const { return interval; }
  std::uint32_t CongestionWindow() const { return cwnd; }

 private:
  struct Segment {
    SegmentHeader header;
    std::uint32_t resendTs = 0;  // 0; clock at which the segment is resent
    std::uint32_t rto = 0;       // 0 ms; its current retransmission timeout
    std::uint32_t fastack = 0;   // 0; later segments acknowledged since it was sent
    std::uint32_t xmit = 0;      // 0; times sent
    std::vector<std::uint8_t> data;
  };
  struct AckItem {
    std::uint32_t sn;
    std::uint32_t ts;
  };

  void UpdateRtt(std::int32_t rtt);
  void ShrinkBuffer();
  void ParseAck(std::uint32_t sn);
  void ParseUna(std::uint32_t una);
  void ParseFastAck(std::uint32_t sn);
  void ParseData(Segment&& segment);
  void MoveReceived();
  std::uint16_t UnusedWindow() const;
  // Appends a segment (header and data) to the datagram being built, sending that datagram first when the
  // segment would not fit. False once halted.
  bool Append(const SegmentHeader& header, const std::uint8_t* data, std::size_t size);
  bool FlushDatagram();

  std::uint32_t conv;            // the conversation id
  std::uint32_t mtu = kDefaultMtu;             // 1400 bytes per datagram at most
  std::uint32_t mss = kDefaultMtu - kOverhead;  // 1376 data bytes per segment
  std::uint32_t state = 0;       // 0; see State()
  std::uint32_t sndUna = 0;      // 0; oldest unacknowledged sequence number
  std::uint32_t sndNxt = 0;      // 0; next sequence number to send
  std::uint32_t rcvNxt = 0;      // 0; next sequence number to deliver
  std::uint32_t ssthresh = 2;    // 2 segments; slow-start threshold
  std::int32_t rxRttval = 0;     // 0 ms; RTT variation
  std::int32_t rxSrtt = 0;       // 0 ms; smoothed RTT (0: no sample yet)
  std::uint32_t rxRto = 200;     // 200 ms; retransmission timeout
  std::uint32_t rxMinrto = 100;  // 100 ms; 30 with nodelay
  std::uint32_t sndWnd = 32;     // 32 segments in flight at most
  std::uint32_t rcvWnd = kDefaultReceiveWindow;  // 128 segments held for delivery at most
  std::uint32_t rmtWnd = kDefaultReceiveWindow;  // 128; the peer's last announced window
  std::uint32_t cwnd = 0;        // 0 segments; congestion window
  std::uint32_t incr = 0;        // 0 bytes; congestion window growth counter
  std::uint32_t probe = 0;       // 0; window ask/tell due on the next flush
  std::uint32_t current = 0;     // 0 ms; the clock of the last Update
  std::uint32_t interval = 100;  // 100 ms between flushes
  std::uint32_t tsFlush = 100;   // 100 ms; clock of the next flush
  std::uint32_t nodelay = 0;     // 0; see SetNoDelay
  bool updated = false;          // false; true from the first Update
  std::uint32_t tsProbe = 0;     // 0 ms; clock of the next window ask
  std::uint32_t probeWait = 0;   // 0 ms; pause before the next window ask
  std::uint32_t fastresend = 0;  // 0; fast-resend threshold (0 off)
  std::uint32_t fastlimit = 5;   // 5; fast resends of one segment at most
  bool nocwnd = false;           // false; true: congestion control off
  bool halted = false;           // false; see Halt()
  std::deque<Segment> sendQueue;     // messages cut into segments, not yet in flight
  std::deque<Segment> sendBuffer;    // in flight, by sequence number
  std::deque<Segment> receiveQueue;  // in order, waiting for Recv
  std::deque<Segment> receiveBuffer; // out of order, by sequence number
  std::vector<AckItem> ackList;      // acknowledgements due on the next flush
  std::vector<std::uint8_t> datagram;  // the datagram being built, at most mtu bytes
  Output output;                     // empty: datagrams are dropped
};

}  // namespace Kcp
