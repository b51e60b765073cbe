// Writer of the chunked LZ4 export stream: input cut into chunks, each stored as one LZ4 block or raw.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Runtime {
class Stream;
}

namespace Core {

// Chunk layout on the output: varint flags (bit 0: payload compressed, bit 1: compressed in the
// high-compression mode), varint uncompressed length n, varint compressed length c only when bit 0 is set,
// then the payload: c bytes of one LZ4 block in the standard block format, or the n raw bytes. A chunk is
// compressed only when the compressor gives at least 1 and fewer than n bytes.
class LZ4ChunkWriter {
 public:
  enum class Mode { Fast, HighCompression };

  static constexpr int DefaultChunkSize = 1048576;  // 1 MiB of input per chunk

  // `output` must outlive the writer and be writable, else NotSupportedException. `chunkSize` must be in
  // 1..LZ4_MAX_INPUT_SIZE, else ArgumentOutOfRangeException.
  explicit LZ4ChunkWriter(Runtime::Stream& output, Mode mode = Mode::Fast, int chunkSize = DefaultChunkSize);
  LZ4ChunkWriter(const LZ4ChunkWriter&) = delete;
  LZ4ChunkWriter& operator=(const LZ4ChunkWriter&) = delete;
  // Closes when Close was not called; a failure there goes to Logger::LogException.
  ~LZ4ChunkWriter();

  // Accumulates `bytes`, emitting a chunk each time chunkSize bytes have gathered. Cost: one copy of the
  // input, except whole chunks at the start of a write while nothing is pending, which are compressed in place.
  void Write(std::span<const std::uint8_t> bytes);
  // Emits what has gathered as a last, shorter chunk (nothing when empty) and flushes the output.
  void Flush();
  // Flushes and closes the output; later calls do nothing. After it, Write and Flush throw
  // ObjectDisposedException. Output failures propagate from Write, Flush and Close.
  void Close();

 private:
  void EmitChunk(std::span<const std::uint8_t> chunk);
  void ThrowIfClosed() const;

  Runtime::Stream* output_;              // not owned: the caller's stream, outlives the writer
  Mode mode_;                            // Fast; compressor used for every chunk
  std::size_t chunkSize_;                // DefaultChunkSize; input bytes per full chunk
  std::vector<std::uint8_t> pending_;    // empty; gathered input, fewer than chunkSize_ bytes between calls
  std::vector<std::uint8_t> scratch_;    // empty; compressed block, sized to the worst case on first use
  bool closed_ = false;                  // false until Close
};

}  // namespace Core
