// The connection layer's frame stream: a growable in-memory stream with varint and fixed-width reads and writes.
#pragma once

#include "platform/runtime/MemoryStream.h"

#include <cstdint>

namespace Core {

// Every operation works at the position and advances it. Reading past the end never fails: each missing
// byte reads as 0xFF, so a varint read there ends as malformed. A malformed varint is not raised: the
// engine log gets "InvalidProtocolBufferException.malformedVarint()" at error level and the result is -1,
// which callers treat as an invalid length. Not thread-safe.
class CSocketStream final : public Runtime::MemoryStream {
 public:
  CSocketStream() = default;
  explicit CSocketStream(int capacity) : MemoryStream(capacity) {}

  // Length minus position.
  int Available() const;

  // Bytes of the varint of `value` taken as unsigned: 1 to 5, so a negative value takes 5.
  static int ComputeRawVarint32Size(int value);
  // Writes the varint of `value` taken as unsigned.
  void WriteRawVarint32(int value);

  // The byte at the position; 0xFF at or past the end.
  std::uint8_t ReadRawByte();
  // Up to 5 value bytes (of the fifth only the low 4 bits count); a fifth byte with the high bit set is
  // followed by up to 5 discarded bytes, so a 10-byte encoding of a negative number yields that number.
  // 10 bytes all with the high bit set are malformed: logged, -1.
  int ReadRawVarint32();
  // Up to 10 bytes (of the tenth only the lowest bit counts, as bit 63); a tenth byte with the high bit set
  // is malformed: logged, -1.
  std::int64_t ReadRawVarint64();

  // 4 bytes, most significant first.
  void WriteInt(int value);
  int ReadInt();
  // 4 bytes, least significant first.
  void WriteIntLE(int value);
  int ReadIntLE();
};

}  // namespace Core
