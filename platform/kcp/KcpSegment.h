// The KCP segment header: 24 little-endian bytes in front of every segment on the wire.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Kcp {

// Segment commands.
enum Command : std::uint8_t {
  kPush = 81,        // carries message bytes
  kAck = 82,         // acknowledges one pushed segment
  kWindowAsk = 83,   // asks the peer for its receive window
  kWindowTell = 84,  // tells the peer our receive window
};

constexpr std::size_t kHeaderSize = 24;

// Field order on the wire is the order below.
struct SegmentHeader {
  std::uint32_t conv = 0;  // 0; the conversation both ends share
  std::uint8_t cmd = 0;    // 0; a Command
  std::uint8_t frg = 0;    // 0; fragments of the message that follow this one (the last is 0)
  std::uint16_t wnd = 0;   // 0; the sender's free receive window, in segments
  std::uint32_t ts = 0;    // 0; the sender's clock in ms (an ack echoes the pushed segment's)
  std::uint32_t sn = 0;    // 0; sequence number (an ack names the pushed segment's)
  std::uint32_t una = 0;   // 0; the next sequence number the sender still waits for
  std::uint32_t len = 0;   // 0; data bytes that follow the header
};

namespace detail {
inline void Put32(std::uint8_t* out, std::uint32_t v) {
  out[0] = static_cast<std::uint8_t>(v);
  out[1] = static_cast<std::uint8_t>(v >> 8);
  out[2] = static_cast<std::uint8_t>(v >> 16);
  out[3] = static_cast<std::uint8_t>(v >> 24);
}
inline std::uint32_t Get32(const std::uint8_t* in) {
  return static_cast<std::uint32_t>(in[0]) | static_cast<std::uint32_t>(in[1]) << 8 |
         static_cast<std::uint32_t>(in[2]) << 16 | static_cast<std::uint32_t>(in[3]) << 24;
}
}  // namespace detail

// Writes the 24 header bytes at `out`.
inline void EncodeHeader(const SegmentHeader& h, std::uint8_t* out) {
  detail::Put32(out, h.conv);
  out[4] = h.cmd;
  out[5] = h.frg;
  out[6] = static_cast<std::uint8_t>(h.wnd);
  out[7] = static_cast<std::uint8_t>(h.wnd >> 8);
  detail::Put32(out + 8, h.ts);
  detail::Put32(out + 12, h.sn);
  detail::Put32(out + 16, h.una);
  detail::Put32(out + 20, h.len);
}

// Reads the 24 header bytes at `in`.
inline SegmentHeader DecodeHeader(const std::uint8_t* in) {
  SegmentHeader h;
  h.conv = detail::Get32(in);
  h.cmd = in[4];
  h.frg = in[5];
  h.wnd = static_cast<std::uint16_t>(in[6] | in[7] << 8);
  h.ts = detail::Get32(in + 8);
  h.sn = detail::Get32(in + 12);
  h.una = detail::Get32(in + 16);
  h.len = detail::Get32(in + 20);
  return h;
}

// Later minus earlier on a wrapping 32-bit counter (clock or sequence number): positive when `later` is ahead.
inline std::int32_t Diff(std::uint32_t later, std::uint32_t earlier) {
  return static_cast<std::int32_t>(later - earlier);
}

}  // namespace Kcp
