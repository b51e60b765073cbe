// Reading an archive entry in place.
#include "package/BundleStreamEntry.h"

#include <algorithm>
#include <limits>

namespace Core {

BundleStreamEntry::BundleStreamEntry(std::shared_ptr<SharedFileStream> stream, std::int64_t offset, std::int64_t length,
                                     bool encrypted)
    : BundleStream(length, encrypted), stream(std::move(stream)), offset(offset) {}

BundleStreamEntry::~BundleStreamEntry() { Close(); }

int BundleStreamEntry::Read(std::span<std::uint8_t> buffer) {
  ThrowIfDisposed();
  const std::int64_t remaining = length - position;
  if (remaining < 1 || buffer.empty()) return 0;
  const std::size_t wanted = static_cast<std::size_t>(
      std::min<std::int64_t>({remaining, static_cast<std::int64_t>(buffer.size()), std::numeric_limits<int>::max()}));
  const std::span<std::uint8_t> target = buffer.first(wanted);
  int count = 0;
  {
    std::lock_guard guard(stream->lock);
    stream->file->Seek(offset + position, Runtime::SeekOrigin::Begin);
    count = stream->file->Read(target);
  }
  Descramble(target.first(static_cast<std::size_t>(count)), position);
  position += count;
  return count;
}

}  // namespace Core
