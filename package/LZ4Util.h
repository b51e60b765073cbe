// The LZ4 wrap of binary tables and metadata images: an 8-byte length header and one LZ4 block or the raw bytes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Core {

class CSocketStream;

// Wrap layout (little-endian): u32 uncompressed length L, u32 stored length S, then S bytes: one block
// in the standard LZ4 block format that decodes to exactly L bytes when S < L, else the bytes unchanged.
// The writer stores the bytes unchanged whenever the codec does not make them smaller; an empty input
// wraps to 8 zero bytes. Stateless; any thread.
//
// Lengths taken from the input are checked before anything is allocated for them: an uncompressed
// length that is negative, or larger than an LZ4 block of the stored length can possibly expand to
// (MaxDecodedLength), is refused.
class LZ4Util {
 public:
  // The largest output an LZ4 block of `compressedLength` bytes can decode to: every byte of a block adds
  // at most 255 output bytes (a run-length byte of 255 is the densest encoding).
  static std::uint64_t MaxDecodedLength(std::uint64_t compressedLength) { return compressedLength * 255; }

  // Wraps with the codec's fast mode. Inputs of 4 GiB or more raise Runtime::ArgumentException.
  static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes);
  // Wraps with the codec's high-compression mode (its default level).
  static std::vector<std::uint8_t> CompressHC(std::span<const std::uint8_t> bytes);

  // Unwraps. Runtime::ArgumentException when fewer than 8 bytes are given, when S exceeds the bytes after
  // the header, when L is beyond MaxDecodedLength(S), or when the block does not decode to exactly L
  // bytes. When S >= L the S stored bytes are returned.
  static std::vector<std::uint8_t> Decompress(std::span<const std::uint8_t> bytes);

  // Reads a varint32 uncompressed length at the stream's position (CSocketStream::ReadRawVarint32), then
  // decodes the rest of the stream, from its position to its length, as one raw LZ4 block of exactly that
  // length. The position is left after the varint. Runtime::ArgumentException for a malformed or negative
  // length, one beyond MaxDecodedLength of the rest, or a block that does not decode to it.
  static std::vector<std::uint8_t> Decompress(CSocketStream& stream);
};

}  // namespace Core
