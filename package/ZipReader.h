// Little-endian integer reads at a stream's position, for the ZIP structure reader.
#pragma once

#include "package/ZipArchive.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Runtime {
class Stream;
}

namespace Core {

// Reads exactly the bytes it needs: a stream that ends first raises Runtime::EndOfStreamException, so a
// truncated archive never yields integers made of stale bytes. Does not own the stream.
class ZipArchive::ZipReader {
 public:
  // `stream` is not owned and must outlive the reader (or its Dispose).
  explicit ZipReader(Runtime::Stream* stream) : BaseStream(stream) {}

  std::uint16_t ReadUInt16();
  std::uint32_t ReadUInt32();
  std::uint64_t ReadUInt64();
  // Fills `bytes` from the position.
  void ReadBytes(std::span<std::uint8_t> bytes);

  // The 8 bytes of `bytes` at `offset`, as a signed little-endian value; requires offset + 8 <= size
  // (std::out_of_range otherwise).
  static std::int64_t ReadInt64(std::span<const std::uint8_t> bytes, std::size_t offset);

  // Drops the stream reference; the stream is not closed.
  void Dispose() noexcept { BaseStream = nullptr; }

  Runtime::Stream* BaseStream;  // not owned; the stream read; null after Dispose

 private:
  // Reads `count` (<= 8) bytes into the scratch buffer.
  void Fill(std::size_t count);

  std::array<std::uint8_t, 8> buffer_{};  // scratch for the integer reads
};

}  // namespace Core
