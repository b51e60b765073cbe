// A read-only window onto another stream.
#include "package/ReadOnlyStream.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <limits>

namespace Core {

// Presents a byte range of another stream as a stream of its own, starting at zero. The window
// keeps its own absolute position, and Read moves the other stream there first, so several users
// can share that stream. Seek moves the other stream at once, while Reset and SetPosition change
// only the window's fields. After disposal the calls that need the other stream throw.
ZipArchive::ReadOnlyStream::ReadOnlyStream(Runtime::Stream* stream, std::int64_t offset, std::int64_t length)
    : stream(stream), offset(offset), length(length), position(offset) {}

// Closed here because the DisposeCore override can no longer be reached once the base destructor
// runs.
ZipArchive::ReadOnlyStream::~ReadOnlyStream() { Close(); }

void ZipArchive::ReadOnlyStream::Reset(Runtime::Stream* other, std::int64_t start, std::int64_t size) {
  ThrowIfDisposed();
  stream = other;
  offset = start;
  length = size;
  position = start;
}

Runtime::Stream* ZipArchive::ReadOnlyStream::Other() const {
  ThrowIfDisposed();
  if (stream == nullptr) throw Runtime::ObjectDisposedException("ReadOnlyStream");
  return stream;
}

bool ZipArchive::ReadOnlyStream::CanRead() const { return !IsDisposed() && stream != nullptr && stream->CanRead(); }
bool ZipArchive::ReadOnlyStream::CanSeek() const { return !IsDisposed() && stream != nullptr && stream->CanSeek(); }

std::int64_t ZipArchive::ReadOnlyStream::Length() const {
  ThrowIfDisposed();
  return length;
}

std::int64_t ZipArchive::ReadOnlyStream::Position() const {
  ThrowIfDisposed();
  return position - offset;
}

std::int64_t ZipArchive::ReadOnlyStream::RealPosition() const {
  ThrowIfDisposed();
  return position;
}

void ZipArchive::ReadOnlyStream::SetPosition(std::int64_t value) {
  ThrowIfDisposed();
  if (value < 0) throw Runtime::ArgumentOutOfRangeException("value", "Non-negative number required.");
  std::int64_t target = 0;
  if (__builtin_add_overflow(value, offset, &target)) throw Runtime::ArgumentOutOfRangeException("value");
  // Nothing is sought yet; the next Read does it. With offset 100, value 10 stores 110.
  position = target;
}

std::int64_t ZipArchive::ReadOnlyStream::MoveTo(std::int64_t target) {
  position = Other()->Seek(target, Runtime::SeekOrigin::Begin);
  return position;
}

std::int64_t ZipArchive::ReadOnlyStream::Seek(std::int64_t value, Runtime::SeekOrigin origin) {
  Other();
  std::int64_t base = 0;
  switch (origin) {
    case Runtime::SeekOrigin::Begin: base = offset; break;
    case Runtime::SeekOrigin::Current: base = position; break;
    case Runtime::SeekOrigin::End: base = offset + length; break;
    default: throw Runtime::ArgumentOutOfRangeException("origin", "Invalid seek origin.");
  }
  std::int64_t target = 0;
  // With offset 100 and length 50, -10 from the end gives 140, while -60 gives 90 and is refused.
  if (__builtin_add_overflow(base, value, &target) || target < offset) {
    throw Runtime::ArgumentOutOfRangeException("offset", "An attempt was made to move the position before the beginning of the stream.");
  }
  return MoveTo(target);
}

void ZipArchive::ReadOnlyStream::SetLength(std::int64_t) { throw Runtime::NotSupportedException(); }
void ZipArchive::ReadOnlyStream::Write(std::span<const std::uint8_t>) { throw Runtime::NotSupportedException(); }
void ZipArchive::ReadOnlyStream::Flush() { throw Runtime::NotSupportedException(); }

int ZipArchive::ReadOnlyStream::Read(std::span<std::uint8_t> buffer) {
  Runtime::Stream* other = Other();
  if (other->Position() != position) other->Seek(position, Runtime::SeekOrigin::Begin);
  // At position 140 of a window covering 100 to 150, 10 bytes are left; past the end this is
  // negative and the read returns 0.
  const std::int64_t room = offset + length - position;
  if (room <= 0 || buffer.empty()) return 0;
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::int64_t>(room, static_cast<std::int64_t>(buffer.size())));
  const int count = other->Read(buffer.first(wanted));
  // Advances by what was really read, so a short read continues at the right byte.
  position += count;
  return count;
}

}  // namespace Core
