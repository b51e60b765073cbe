// A game file stored uncompressed inside an archive, read in place as a window onto the archive file.
#pragma once

#include "package/BundleStream.h"

#include "platform/runtime/Stream.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

namespace Core {

// An archive file open for the life of the process, shared by every entry stream over it. `lock` keeps
// each seek-and-read pair of one entry stream together, so that concurrent entry streams of one archive
// never interleave.
struct SharedFileStream {
  explicit SharedFileStream(std::unique_ptr<Runtime::Stream> file) : file(std::move(file)) {}

  std::unique_ptr<Runtime::Stream> file;  // the open archive (a FileStream), readable and seekable
  std::mutex lock;                        // held around each seek-and-read pair
};

// Never returns bytes outside the entry, whatever the caller asks for. Disposal drops the reference to
// the archive without closing it.
class BundleStreamEntry : public BundleStream {
 public:
  // The entry of `length` bytes at absolute archive position `offset`.
  BundleStreamEntry(std::shared_ptr<SharedFileStream> stream, std::int64_t offset, std::int64_t length, bool encrypted);
  ~BundleStreamEntry() override;

  // Up to buffer.size() bytes of the entry from the position; 0 at or past its end.
  int Read(std::span<std::uint8_t> buffer) override;

 protected:
  void DisposeCore() override { stream.reset(); }

 private:
  std::shared_ptr<SharedFileStream> stream;  // the archive; null after disposal
  std::int64_t offset;                       // absolute archive position of the entry's first data byte
};

}  // namespace Core
