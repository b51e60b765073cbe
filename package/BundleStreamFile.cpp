// Loose game files through the bounded handle pool.
#include "package/BundleStreamFile.h"

#include "platform/engine/LogConsole.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileStream.h"
#include "platform/runtime/TextUtil.h"

#include <chrono>
#include <thread>

namespace Core {
namespace {

constexpr auto kRoomWait = std::chrono::milliseconds(1);
constexpr auto kOpenRetryWait = std::chrono::milliseconds(10);

// The failure's message and the messages of the failures inside it.
std::string FullText(const Runtime::IOException& error) {
  return std::string(error.what()) + " " + error.InnerMessage();
}

}  // namespace

std::mutex& BundleStreamFile::RingLock() {
  static std::mutex ringLock;
  return ringLock;
}

RingBuffer<BundleStreamFile*>& BundleStreamFile::ringBuffer() {
  static RingBuffer<BundleStreamFile*> ring(MaxOpenHandles);
  return ring;
}

BundleStreamFile::Opener& BundleStreamFile::FileOpener() {
  static Opener opener = [](const std::string& url) -> std::unique_ptr<Runtime::Stream> {
    return std::make_unique<Runtime::FileStream>(url, Runtime::FileMode::Open, Runtime::FileAccess::Read);
  };
  return opener;
}

BundleStreamFile::BundleStreamFile(std::string url, bool encrypted) : BundleStream(0, encrypted), url(std::move(url)) {
  ReloadFileStream();  // the returned guard releases this stream's lock
}

BundleStreamFile::~BundleStreamFile() { Close(); }

std::uint32_t BundleStreamFile::PutInRing(BundleStreamFile* holder) {
  // Called only with room in the ring, so the put is never refused and every int it returns is an index
  // (its two's-complement form once past 2^31).
  return static_cast<std::uint32_t>(ringBuffer().PutValue(holder));
}

bool BundleStreamFile::MakeRoom() {
  RingBuffer<BundleStreamFile*>& ring = ringBuffer();
  // Every holder may be looked at once before we give up: after that each one seen was busy.
  for (int putBack = 0; ring.IsFullSize();) {
    BundleStreamFile* oldest = nullptr;
    if (!ring.TryGetValue(oldest)) return true;  // only emptied slots: they are dropped now
    if (oldest == this || !oldest->lock.try_lock()) {
      oldest->slot = PutInRing(oldest);
      if (++putBack >= MaxOpenHandles) return false;
      continue;
    }
    std::unique_lock victim(oldest->lock, std::adopt_lock);
    oldest->stream.reset();
    oldest->slot.reset();
  }
  return true;
}

std::unique_lock<std::mutex> BundleStreamFile::ReloadFileStream() {
  int attempts = 0;
  for (;;) {
    std::unique_lock ring(RingLock());
    std::unique_lock own(lock);
    if (stream) return own;
    if (!MakeRoom()) {
      own.unlock();
      ring.unlock();
      Engine::LogConsole::Log("ringBuffer.IsFullSize()");
      std::this_thread::sleep_for(kRoomWait);
      continue;
    }
    try {
      std::unique_ptr<Runtime::Stream> handle = FileOpener()(url);
      length = handle->Length();
      stream = std::move(handle);
      slot = PutInRing(this);
      return own;
    } catch (const Runtime::IOException& error) {
      own.unlock();
      ring.unlock();
      if (!Runtime::Text::ContainsIgnoreCase(FullText(error), "Too many open files") || ++attempts >= MaxOpenAttempts) throw;
    }
    std::this_thread::sleep_for(kOpenRetryWait);
  }
}

int BundleStreamFile::Read(std::span<std::uint8_t> buffer) {
  ThrowIfDisposed();
  if (length - position < 1 || buffer.empty()) return 0;
  std::unique_lock own(lock);
  if (!stream) {
    own.unlock();
    own = ReloadFileStream();
  }
  if (stream->Position() != position) stream->Seek(position, Runtime::SeekOrigin::Begin);
  const int count = stream->Read(buffer);
  Descramble(buffer.first(static_cast<std::size_t>(count)), position);
  position += count;
  return count;
}

void BundleStreamFile::DisposeCore() {
  std::lock_guard ring(RingLock());
  std::lock_guard own(lock);
  if (slot) {
    stream.reset();
    ringBuffer().SetValue(static_cast<int>(*slot), nullptr);
    slot.reset();
  }
}

void BundleStreamFile::CloseAll() {
  std::lock_guard ring(RingLock());
  BundleStreamFile* holder = nullptr;
  while (ringBuffer().TryGetValue(holder)) {
    std::lock_guard own(holder->lock);
    holder->stream.reset();
    holder->slot.reset();
  }
}

}  // namespace Core
