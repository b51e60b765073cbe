// The LZ4 wrap, on liblz4's block functions.
#include "package/LZ4Util.h"

#include "net/CSocketStream.h"
#include "platform/runtime/Exceptions.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Core {
namespace {

// Two 32-bit fields: the uncompressed length at offset 0 and the stored length at offset 4; the
// payload starts right after them.
constexpr std::size_t kHeaderSize = 8;

// Assembled byte by byte, so neither the host's byte order nor the alignment of the pointer
// matters. The top byte is widened to unsigned first because shifting it as an int could reach the
// sign bit.
std::uint32_t ReadU32(const std::uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

void WriteU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Decodes `block` into exactly `length` bytes; the length must have been checked against the block.
LZ4Util::Bytes DecodeBlock(std::span<const std::uint8_t> block, std::uint64_t length) {
  // liblz4 takes int sizes, so both lengths must fit before the casts below.
  if (block.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      length > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
    throw Runtime::ArgumentException("LZ4 block too large");
  LZ4Util::Bytes out(static_cast<std::size_t>(length));  // not zero-filled: the decoder writes all of it
  const int decoded = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                                          static_cast<int>(block.size()), static_cast<int>(out.size()));
  // A negative result means a malformed block. A short one would leave the tail of the array
  // uninitialised, so it is refused as well.
  if (decoded < 0 || static_cast<std::uint64_t>(decoded) != length)
    throw Runtime::ArgumentException("LZ4 block does not decode to its stated length");
  return out;
}

// Shared by both compressors; encode returns the number of bytes it wrote, or 0 when the result
// does not fit the given capacity. That capacity is the input's own length, so data that would
// grow ends up stored raw.
template <class Encode>
std::vector<std::uint8_t> Wrap(std::span<const std::uint8_t> bytes, Encode encode) {
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
    throw Runtime::ArgumentException("LZ4 wrap input too large");
  const auto length = static_cast<std::uint32_t>(bytes.size());
  std::vector<std::uint8_t> wrapped(kHeaderSize + bytes.size());
  int stored = 0;
  // The codec takes int sizes up to LZ4_MAX_INPUT_SIZE; larger inputs are stored unchanged.
  if (length > 0 && length <= static_cast<std::uint32_t>(LZ4_MAX_INPUT_SIZE))
    stored = encode(reinterpret_cast<const char*>(bytes.data()), reinterpret_cast<char*>(wrapped.data() + kHeaderSize),
                    static_cast<int>(length), static_cast<int>(length));
  // Equality counts as no gain, because a reader takes a stored length equal to the uncompressed
  // one as raw bytes.
  if (stored > 0 && static_cast<std::uint32_t>(stored) < length) {
    wrapped.resize(kHeaderSize + static_cast<std::size_t>(stored));
  } else {
    // The copy also overwrites whatever a failed encode left in the payload.
    stored = 0;
    if (!bytes.empty()) std::memcpy(wrapped.data() + kHeaderSize, bytes.data(), bytes.size());
  }
  WriteU32(wrapped.data(), length);
  // For 100 input bytes, a 40-byte block gives the header 100, 40 and 48 bytes in all; without a
  // gain it is 100, 100 and 108 bytes.
  WriteU32(wrapped.data() + 4, stored > 0 ? static_cast<std::uint32_t>(stored) : length);
  return wrapped;
}

}  // namespace

std::vector<std::uint8_t> LZ4Util::Compress(std::span<const std::uint8_t> bytes) {
  return Wrap(bytes, [](const char* source, char* target, int size, int capacity) {
    return LZ4_compress_default(source, target, size, capacity);
  });
}

std::vector<std::uint8_t> LZ4Util::CompressHC(std::span<const std::uint8_t> bytes) {
  return Wrap(bytes, [](const char* source, char* target, int size, int capacity) {
    return LZ4_compress_HC(source, target, size, capacity, LZ4HC_CLEVEL_DEFAULT);
  });
}

LZ4Util::Bytes LZ4Util::Decompress(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) throw Runtime::ArgumentException("LZ4 wrap shorter than its header");
  const std::uint32_t length = ReadU32(bytes.data());
  const std::uint32_t stored = ReadU32(bytes.data() + 4);
  const auto rest = bytes.subspan(kHeaderSize);
  if (stored > rest.size()) throw Runtime::ArgumentException("LZ4 wrap stored length exceeds the data");
  // Bytes after the stored length are ignored.
  const auto block = rest.first(stored);
  if (stored >= length) return Bytes(block.begin(), block.end());
  // A stored length of 10 allows at most 2550 decoded bytes, so a forged length is refused before
  // the output is allocated.
  if (length > MaxDecodedLength(stored)) throw Runtime::ArgumentException("LZ4 wrap uncompressed length out of range");
  return DecodeBlock(block, length);
}

LZ4Util::Bytes LZ4Util::Decompress(CSocketStream& stream) {
  const int length = stream.ReadRawVarint32();
  if (length < 0) throw Runtime::ArgumentException("LZ4 block length is negative or malformed");
  const std::int64_t position = stream.Position();
  // Clamped at 0 so that a position beyond the end does not turn into a huge unsigned size below.
  const std::int64_t available = std::max<std::int64_t>(0, stream.Length() - position);
  if (static_cast<std::uint64_t>(length) > MaxDecodedLength(static_cast<std::uint64_t>(available)))
    throw Runtime::ArgumentException("LZ4 block length out of range");
  std::span<const std::uint8_t> block;
  if (available > 0) block = std::span<const std::uint8_t>(stream.GetBuffer()).subspan(static_cast<std::size_t>(position), static_cast<std::size_t>(available));
  // This form has no stored length and so no raw variant: the rest is decoded as a block even when
  // its size equals the length.
  return DecodeBlock(block, static_cast<std::uint64_t>(length));
}

}  // namespace Core
