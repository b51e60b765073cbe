// The run time's growable in-memory stream.
#include "platform/runtime/MemoryStream.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace Runtime {
namespace {

// Keeps the stream's bytes in one vector whose size is the capacity, while length_ marks how much
// of it is content. Reads and writes work at position_, which may lie past length_ but not past
// MaxLength. Writes that go beyond the content first secure room through EnsureCapacity, then zero
// any gap, and only then move length_. Growth and explicit capacity changes both end in
// Reallocate, which carries over the content alone.
constexpr std::int64_t kMinimumGrowth = 256;  // smallest backing array once a write needs one

}  // namespace

MemoryStream::MemoryStream(int capacity) {
  if (capacity < 0) throw ArgumentOutOfRangeException("capacity", "Non-negative number required.");
  // Sets only the capacity; length_ stays 0, so reads find nothing yet.
  buffer_.resize(static_cast<std::size_t>(capacity));
}

MemoryStream::MemoryStream(std::span<const std::uint8_t> bytes)
    : buffer_(bytes.begin(), bytes.end()), length_(static_cast<std::int64_t>(bytes.size())) {
  if (bytes.size() > static_cast<std::size_t>(MaxLength)) throw ArgumentOutOfRangeException("bytes");
}

bool MemoryStream::CanRead() const { return !IsDisposed(); }
bool MemoryStream::CanSeek() const { return !IsDisposed(); }
bool MemoryStream::CanWrite() const { return !IsDisposed(); }

std::int64_t MemoryStream::Length() const {
  ThrowIfDisposed();
  return length_;
}

std::int64_t MemoryStream::Position() const {
  ThrowIfDisposed();
  return position_;
}

void MemoryStream::SetPosition(std::int64_t position) {
  if (position < 0) throw ArgumentOutOfRangeException("value", "Non-negative number required.");
  ThrowIfDisposed();
  if (position > MaxLength) throw ArgumentOutOfRangeException("value", "Stream length must be non-negative and less than 2^31 - 1.");
  position_ = position;
}

std::int64_t MemoryStream::Seek(std::int64_t offset, SeekOrigin origin) {
  ThrowIfDisposed();
  std::int64_t base = 0;
  switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = position_; break;
    case SeekOrigin::End: base = length_; break;
    default: throw ArgumentOutOfRangeException("origin", "Invalid seek origin.");
  }
  // base is within [0, MaxLength], so comparing the offset against the room on each side cannot overflow.
  if (offset < -base) {
    throw ArgumentOutOfRangeException("offset", "An attempt was made to move the position before the beginning of the stream.");
  }
  if (offset > MaxLength - base) throw ArgumentOutOfRangeException("offset", "Stream length must be non-negative and less than 2^31 - 1.");
  position_ = base + offset;
  return position_;
}

void MemoryStream::SetLength(std::int64_t length) {
  if (length < 0 || length > MaxLength) {
    throw ArgumentOutOfRangeException("value", "Stream length must be non-negative and less than 2^31 - 1.");
  }
  ThrowIfDisposed();
  // Grows before anything else changes, so a failed allocation leaves length and position as they
  // were. When shrinking it does nothing, and the array keeps its size.
  EnsureCapacity(length);
  // Bytes past the old length may hold data from before a shrink: the enlarged part must read as zero.
  if (length > length_) std::fill(buffer_.begin() + length_, buffer_.begin() + length, std::uint8_t{0});
  length_ = length;
  // A shrink pulls the position back to the new end; enlarging leaves it alone.
  if (position_ > length_) position_ = length_;
}

int MemoryStream::Read(std::span<std::uint8_t> buffer) {
  ThrowIfDisposed();
  // A position past the end makes this negative: length 10 and position 12 give -2, which the next
  // line turns into 0 bytes before memcpy could see it.
  std::int64_t count = std::min<std::int64_t>(length_ - position_, static_cast<std::int64_t>(std::min<std::size_t>(buffer.size(), MaxLength)));
  if (count <= 0) return 0;
  std::memcpy(buffer.data(), buffer_.data() + position_, static_cast<std::size_t>(count));
  position_ += count;
  return static_cast<int>(count);
}

int MemoryStream::ReadByte() {
  ThrowIfDisposed();
  // -1 can't be mistaken for data, since bytes come back as 0 to 255.
  if (position_ >= length_) return -1;
  return buffer_[static_cast<std::size_t>(position_++)];
}

void MemoryStream::Write(std::span<const std::uint8_t> buffer) {
  ThrowIfDisposed();
  if (buffer.empty()) return;
  // SetPosition and Seek keep position_ within MaxLength, so the room left is not negative.
  // Comparing against it avoids forming a sum that is too large.
  if (buffer.size() > static_cast<std::size_t>(MaxLength - position_)) throw IOException("Stream was too long.");
  std::int64_t end = position_ + static_cast<std::int64_t>(buffer.size());
  if (end > length_) {
    EnsureCapacity(end);
    // The gap between the old end and the write position reads as zero.
    if (position_ > length_) std::fill(buffer_.begin() + length_, buffer_.begin() + position_, std::uint8_t{0});
    length_ = end;
  }
  // Within the existing content this overwrites in place and length_ stays unchanged.
  std::memcpy(buffer_.data() + position_, buffer.data(), buffer.size());
  position_ = end;
}

void MemoryStream::WriteByte(std::uint8_t value) {
  ThrowIfDisposed();
  if (position_ >= length_) {
    if (position_ >= MaxLength) throw IOException("Stream was too long.");
    EnsureCapacity(position_ + 1);
    // With length 3 and position 5, bytes 3 and 4 become zero, the value goes to index 5 and the
    // length becomes 6.
    if (position_ > length_) std::fill(buffer_.begin() + length_, buffer_.begin() + position_, std::uint8_t{0});
    length_ = position_ + 1;
  }
  buffer_[static_cast<std::size_t>(position_++)] = value;
}

void MemoryStream::Flush() {}

int MemoryStream::Capacity() const {
  ThrowIfDisposed();
  return static_cast<int>(buffer_.size());
}

void MemoryStream::SetCapacity(int capacity) {
  ThrowIfDisposed();
  // length_ is at least 0, so this also refuses a negative capacity.
  if (capacity < length_) throw ArgumentOutOfRangeException("value", "capacity was less than the current size.");
  if (static_cast<std::size_t>(capacity) != buffer_.size()) Reallocate(capacity);
}

std::vector<std::uint8_t> MemoryStream::ToArray() const {
  // Copies the content up to length_, wherever the position is, and leaves out spare capacity.
  return std::vector<std::uint8_t>(buffer_.begin(), buffer_.begin() + length_);
}

// Never shrinks the array. Asking for 10 bytes at capacity 0 gives 256, 257 at capacity 256 gives
// 512, and 2000 at capacity 512 gives exactly 2000.
void MemoryStream::EnsureCapacity(std::int64_t size) {
  auto capacity = static_cast<std::int64_t>(buffer_.size());
  if (size <= capacity) return;
  // Doubling keeps a run of small writes at amortised O(1) per byte.
  std::int64_t grown = std::max({size, kMinimumGrowth, std::min(capacity * 2, MaxLength)});
  Reallocate(grown);
}

void MemoryStream::Reallocate(std::int64_t capacity) {
  // A fresh array (not resize) so a shrink really frees memory and no stale byte survives past the length.
  std::vector<std::uint8_t> fresh(static_cast<std::size_t>(capacity));
  // Needs a capacity of at least length_, or the copy would run past the new array; both callers
  // make sure of that.
  std::copy(buffer_.begin(), buffer_.begin() + length_, fresh.begin());
  // The old array is freed when fresh goes out of scope. If the allocation above throws, buffer_
  // is still untouched.
  buffer_.swap(fresh);
}

}  // namespace Runtime
