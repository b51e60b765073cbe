// The run time's abstract byte stream: shared defaults and close-once handling.
#include "platform/runtime/Stream.h"

#include "platform/runtime/Exceptions.h"

#include <vector>

namespace Runtime {

int Stream::ReadByte() {
  std::uint8_t byte = 0;
  return Read(std::span<std::uint8_t>(&byte, 1)) == 0 ? -1 : byte;
}

void Stream::WriteByte(std::uint8_t value) { Write(std::span<const std::uint8_t>(&value, 1)); }

void Stream::Close() {
  if (disposed_) return;
  // Marked first: a release that throws is not retried, and the stream stays unusable.
  disposed_ = true;
  DisposeCore();
}

void Stream::CopyTo(Stream& destination, int bufferSize) {
  if (bufferSize <= 0) throw ArgumentOutOfRangeException("bufferSize", "Positive number required.");
  ThrowIfDisposed();
  if (!CanRead()) throw NotSupportedException("Stream does not support reading.");
  // A closed destination also answers CanWrite false.
  if (!destination.CanWrite()) throw NotSupportedException("Stream does not support writing.");
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bufferSize));
  for (int count; (count = Read(buffer)) > 0;) {
    destination.Write(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(count)));
  }
}

void Stream::ThrowIfDisposed() const {
  if (disposed_) throw ObjectDisposedException("Stream", "Cannot access a closed Stream.");
}

}  // namespace Runtime
