// Base-128 varints for frame length prefixes and export chunk headers.
#include "core/Varint.h"

#include "platform/runtime/Stream.h"

#include <cassert>

namespace Core::Varint {

// Splits a number into seven-bit groups. The 32-bit functions widen to the 64-bit ones without
// sign extension, and the stream writers encode into a local buffer first.
int Size32(std::uint32_t value) { return Size64(value); }

int Size64(std::uint64_t value) {
  // Zero still takes one byte.
  int size = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++size;
  }
  return size;
}

int Encode32(std::uint32_t value, std::span<std::uint8_t> out) { return Encode64(value, out); }

int Encode64(std::uint64_t value, std::span<std::uint8_t> out) {
  assert(out.size() >= static_cast<std::size_t>(Size64(value)));
  int count = 0;
  while (value >= 0x80) {
    // The cast keeps the low eight bits: 300 gives 0xAC here, and the 2 left after the shift
    // becomes the last byte.
    out[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(value | 0x80);
    value >>= 7;
  }
  out[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(value);
  return count;
}

void Write32(Runtime::Stream& stream, std::uint32_t value) { Write64(stream, value); }

void Write64(Runtime::Stream& stream, std::uint64_t value) {
  std::uint8_t bytes[MaxSize64];
  int count = Encode64(value, bytes);
  stream.Write(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(count)));
}

}  // namespace Core::Varint
