// Base-128 varints: 7 bits per byte, least significant group first, high bit on every byte but the last.
#pragma once

#include <cstdint>
#include <span>

namespace Runtime {
class Stream;
}

namespace Core::Varint {

inline constexpr int MaxSize32 = 5;   // bytes of the longest 32-bit encoding
inline constexpr int MaxSize64 = 10;  // bytes of the longest 64-bit encoding

// Bytes of the encoding: 1 below 0x80, 2 below 0x4000, ... A signed 32-bit value is encoded as its
// unsigned form, so a negative one takes 5 bytes through the 32-bit functions.
int Size32(std::uint32_t value);
int Size64(std::uint64_t value);

// Writes the encoding to the start of `out`, which must hold at least Size32/Size64 bytes; returns
// the number of bytes written.
int Encode32(std::uint32_t value, std::span<std::uint8_t> out);
int Encode64(std::uint64_t value, std::span<std::uint8_t> out);

// Writes the encoding at the stream's position in one Write.
void Write32(Runtime::Stream& stream, std::uint32_t value);
void Write64(Runtime::Stream& stream, std::uint64_t value);

}  // namespace Core::Varint
