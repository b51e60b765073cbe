// Shared behaviour of the game-file streams: positions, refused operations, head descrambling.
#include "package/BundleStream.h"

#include "core/CustomEncryption.h"
#include "platform/runtime/Exceptions.h"

#include <algorithm>

namespace Core {

std::int64_t BundleStream::Length() const {
  ThrowIfDisposed();
  return length;
}

std::int64_t BundleStream::Position() const {
  ThrowIfDisposed();
  return position;
}

void BundleStream::SetPosition(std::int64_t value) {
  ThrowIfDisposed();
  // A negative position would read the bytes before the file (another entry of the archive).
  if (value < 0) throw Runtime::ArgumentOutOfRangeException("value", "Non-negative number required.");
  position = value;
}

std::int64_t BundleStream::Seek(std::int64_t offset, Runtime::SeekOrigin origin) {
  ThrowIfDisposed();
  std::int64_t base = 0;
  switch (origin) {
    case Runtime::SeekOrigin::Begin: base = 0; break;
    case Runtime::SeekOrigin::Current: base = position; break;
    case Runtime::SeekOrigin::End: base = length; break;
    default: throw Runtime::ArgumentOutOfRangeException("origin", "Invalid seek origin.");
  }
  std::int64_t target = 0;
  if (__builtin_add_overflow(base, offset, &target) || target < 0) {
    throw Runtime::ArgumentOutOfRangeException("offset", "An attempt was made to move the position before the beginning of the stream.");
  }
  position = target;
  return position;
}

void BundleStream::Flush() { throw Runtime::NotImplementedException("Stream::Flush not supported yet. :( "); }

void BundleStream::SetLength(std::int64_t) {
  throw Runtime::NotImplementedException("Stream::SetLength not supported yet. :( ");
}

void BundleStream::Write(std::span<const std::uint8_t>) {
  throw Runtime::NotImplementedException("Stream::Write not supported yet. :( ");
}

void BundleStream::Descramble(std::span<std::uint8_t> bytes, std::int64_t start) const {
  if (!encrypted || start >= HeadSize || bytes.empty()) return;
  const std::int64_t count = std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), HeadSize - start);
  // Only the key index (start + length) mod 256 matters: reduce it first so files of any length work.
  const int keyOffset = static_cast<int>((static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(length)) & 0xFF);
  CustomEncryption::Shift(bytes, 0, static_cast<int>(count), keyOffset);
}

}  // namespace Core
