// The connection layer's frame stream.
#include "net/CSocketStream.h"

#include "core/Varint.h"
#include "platform/engine/LogConsole.h"

#include <string>

namespace Core {
namespace {

// The socket completion threads read frames too, so this goes straight to the engine console (any thread
// may log there), not through the framework's log front.
void LogMalformedVarint() {
  Engine::LogConsole::LogError("InvalidProtocolBufferException.malformedVarint()");
}

}  // namespace

int CSocketStream::Available() const { return static_cast<int>(Length() - Position()); }

int CSocketStream::ComputeRawVarint32Size(int value) { return Varint::Size32(static_cast<std::uint32_t>(value)); }

void CSocketStream::WriteRawVarint32(int value) { Varint::Write32(*this, static_cast<std::uint32_t>(value)); }

std::uint8_t CSocketStream::ReadRawByte() { return static_cast<std::uint8_t>(ReadByte()); }

int CSocketStream::ReadRawVarint32() {
  std::uint32_t result = 0;
  for (int shift = 0; shift < 35; shift += 7) {
    std::uint8_t byte = ReadRawByte();
    // At shift 28 the upper bits of the byte fall off the 32-bit value: only its low 4 bits land.
    result |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return static_cast<int>(result);
  }
  // A 64-bit encoding of a negative number: its upper bytes carry only sign bits and are skipped.
  for (int i = 0; i < 5; ++i) {
    if (ReadRawByte() < 0x80) return static_cast<int>(result);
  }
  LogMalformedVarint();
  return -1;
}

std::int64_t CSocketStream::ReadRawVarint64() {
  std::uint64_t result = 0;
  for (int shift = 0; shift < 70; shift += 7) {
    std::uint8_t byte = ReadRawByte();
    // At shift 63 only the lowest bit of the byte stays inside the 64-bit value.
    result |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return static_cast<std::int64_t>(result);
  }
  LogMalformedVarint();
  return -1;
}

void CSocketStream::WriteInt(int value) {
  auto bits = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
                                 static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
  Write(bytes);
}

int CSocketStream::ReadInt() {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = (bits << 8) | ReadRawByte();
  return static_cast<int>(bits);
}

void CSocketStream::WriteIntLE(int value) {
  auto bits = static_cast<std::uint32_t>(value);
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                 static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  Write(bytes);
}

int CSocketStream::ReadIntLE() {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(ReadRawByte()) << (8 * i);
  return static_cast<int>(bits);
}

}  // namespace Core
