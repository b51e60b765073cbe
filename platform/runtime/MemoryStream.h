// The run time's growable in-memory stream over a backing array the caller may read directly.
#pragma once

#include "platform/runtime/Stream.h"

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace Runtime {

// Readable, writable and seekable; at most MaxLength bytes. The backing array's size is the capacity:
// it grows to at least twice its size (at least 256 bytes) when a write or SetLength needs more, and
// never shrinks on its own. Bytes between the length and a later write position or a larger length read
// as zero. After Close the bytes stay available through ToArray and GetBuffer; everything else throws
// ObjectDisposedException. Not thread-safe.
class MemoryStream : public Stream {
 public:
  static constexpr std::int64_t MaxLength = std::numeric_limits<int>::max();

  MemoryStream() = default;
  // A negative capacity throws ArgumentOutOfRangeException.
  explicit MemoryStream(int capacity);
  // Over a copy of `bytes`: length and capacity are its size, position 0; grows like any other.
  explicit MemoryStream(std::span<const std::uint8_t> bytes);

  bool CanRead() const override;
  bool CanSeek() const override;
  bool CanWrite() const override;

  std::int64_t Length() const override;
  std::int64_t Position() const override;
  // Past MaxLength throws ArgumentOutOfRangeException as well.
  void SetPosition(std::int64_t position) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  // Enlarges the backing array when needed; keeps the bytes up to the old length, new bytes are zero.
  // A position past the new length moves to it. Negative or past MaxLength throws ArgumentOutOfRangeException.
  void SetLength(std::int64_t length) override;

  int Read(std::span<std::uint8_t> buffer) override;
  int ReadByte() override;
  // Writing past MaxLength throws IOException and leaves the stream unchanged.
  void Write(std::span<const std::uint8_t> buffer) override;
  void WriteByte(std::uint8_t value) override;
  // Nothing to push: does nothing, also after Close.
  void Flush() override;

  // The whole backing array (size = capacity); bytes from Length() on are not part of the data.
  // Invalidated by any growth of the capacity.
  std::span<std::uint8_t> GetBuffer() noexcept { return buffer_; }
  std::span<const std::uint8_t> GetBuffer() const noexcept { return buffer_; }

  int Capacity() const;
  // Below the length throws ArgumentOutOfRangeException. Reallocates to exactly `capacity` bytes.
  void SetCapacity(int capacity);

  // A copy of the bytes from 0 to the length.
  std::vector<std::uint8_t> ToArray() const;

 private:
  // Grows the backing array to hold `size` bytes (size <= MaxLength).
  void EnsureCapacity(std::int64_t size);
  // Reallocates to `capacity` bytes, keeping the first length_ bytes; the rest are zero.
  void Reallocate(std::int64_t capacity);

  std::vector<std::uint8_t> buffer_;  // empty; the backing array, its size is the capacity
  std::int64_t length_ = 0;           // 0; bytes of data, <= capacity
  std::int64_t position_ = 0;         // 0; next read/write offset, may lie past length_, <= MaxLength
};

}  // namespace Runtime
