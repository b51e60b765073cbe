// A game file outside the archives, read through a pool of at most 128 open file handles.
#pragma once

#include "package/BundleStream.h"

#include "core/RingBuffer.h"
#include "platform/runtime/Stream.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace Core {

struct BundleStreamFileTestAccess;  // defined by the tests only: replaces the file opener

// Every stream that holds an open handle sits in a ring of capacity MaxOpenHandles, oldest first. A stream
// whose handle is needed while the ring is full closes the oldest idle stream's handle (one that is not
// being read at that moment; busy ones go back to the newest end); a stream whose handle was closed
// reopens it on its next read. When every holder is busy the opener waits 1 ms, with no lock held, and
// tries again. An open that fails with "Too many open files" is retried every 10 ms, with no lock held,
// up to MaxOpenAttempts attempts; then the failure passes to the caller.
//
// Locks: the ring's lock, then a stream's own lock (never the other way round). A read holds the stream's
// lock from the moment its handle is ensured until the read ends, so a handle is never closed under a
// read. One reader at a time per stream; different streams may be read from different threads.
class BundleStreamFile : public BundleStream {
 public:
  static constexpr int MaxOpenHandles = 128;
  static constexpr int MaxOpenAttempts = 50;

  // Opens the file at once (the length is the file's length then). A missing file raises
  // FileNotFoundException; other failures IOException.
  BundleStreamFile(std::string url, bool encrypted);
  ~BundleStreamFile() override;

  // Up to buffer.size() bytes from the position (not clamped to the length taken at open: a file that
  // grew reads on); 0 when the position is at or past that length.
  int Read(std::span<std::uint8_t> buffer) override;

  const std::string& Url() const noexcept { return url; }

  // Closes every pooled handle; the streams stay usable and reopen on their next read.
  static void CloseAll();

 protected:
  void DisposeCore() override;

 private:
  friend struct BundleStreamFileTestAccess;
  using Opener = std::function<std::unique_ptr<Runtime::Stream>(const std::string& url)>;

  // Makes sure the handle is open; returns with this stream's lock held.
  std::unique_lock<std::mutex> ReloadFileStream();
  // Closes the handle of the oldest idle stream while the ring is full. False when every holder is busy.
  bool MakeRoom();
  // Puts `holder` at the ring's newest end, which has room; its absolute index. The ring's lock held.
  static std::uint32_t PutInRing(BundleStreamFile* holder);

  static std::mutex& RingLock();
  static RingBuffer<BundleStreamFile*>& ringBuffer();
  static Opener& FileOpener();

  std::string url;                           // the file's path
  // none; the ring's absolute index while holding a handle (guarded by the ring's lock). The ring counts
  // modulo 2^32 and hands the index out as an int, negative past 2^31 puts: it is kept unsigned here, and
  // holding no handle is its own state, so no count of opens can make a held slot read as none.
  std::optional<std::uint32_t> slot;
  std::unique_ptr<Runtime::Stream> stream;   // null while the handle is closed (guarded by `lock`)
  std::mutex lock;                           // this stream's lock
};

}  // namespace Core
