// Loose game files through the bounded handle pool: eviction, busy handles, reopening, the open retry, ring indices past 2^31.
#include "package/BundleStreamFile.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileStream.h"
#include "tests/package/PackageFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Core {

// Test-only: places an empty ring at an absolute index, and looks for a value among its slots.
struct RingBufferTestAccess {
  template <class T>
  static void Seed(RingBuffer<T>& ring, std::uint32_t index) {
    ring.readIndex = index;
    ring.writeIndex = index;
  }
  template <class T>
  static bool Holds(const RingBuffer<T>& ring, const T& value) {
    return std::find(ring.buffer.begin(), ring.buffer.end(), value) != ring.buffer.end();
  }
};

// Test-only: replaces the opener of loose files and looks at a stream's pool state.
struct BundleStreamFileTestAccess {
  using Opener = BundleStreamFile::Opener;
  static void SetOpener(Opener opener) {
    Saved();
    BundleStreamFile::FileOpener() = std::move(opener);
  }
  static void RestoreOpener() {
    if (Saved()) BundleStreamFile::FileOpener() = Saved();
  }
  static bool HoldsHandle(BundleStreamFile& stream) {
    std::lock_guard guard(stream.lock);
    return stream.stream != nullptr;
  }
  // Empties the ring and places it at `index`, as if that many handles had been opened before.
  static void SeedRing(std::uint32_t index) {
    BundleStreamFile::CloseAll();
    std::lock_guard guard(BundleStreamFile::RingLock());
    RingBufferTestAccess::Seed(BundleStreamFile::ringBuffer(), index);
  }
  static bool InRing(const BundleStreamFile* stream) {
    std::lock_guard guard(BundleStreamFile::RingLock());
    return RingBufferTestAccess::Holds(BundleStreamFile::ringBuffer(), const_cast<BundleStreamFile*>(stream));
  }

 private:
  static Opener& Saved() {
    static Opener saved = BundleStreamFile::FileOpener();
    return saved;
  }
};

}  // namespace Core

namespace {

using namespace PackageFixtures;
using Access = Core::BundleStreamFileTestAccess;
using Core::BundleStreamFile;

// A stream over a real file that counts how many such handles are open at once.
class CountedStream : public Runtime::Stream {
 public:
  struct Counter {
    std::atomic<int> live{0};
    std::atomic<int> most{0};
  };

  CountedStream(const std::string& path, Counter& counter)
      : file_(path, Runtime::FileMode::Open, Runtime::FileAccess::Read), counter_(counter) {
    const int now = ++counter_.live;
    int most = counter_.most.load();
    while (now > most && !counter_.most.compare_exchange_weak(most, now)) {
    }
  }
  ~CountedStream() override {
    --counter_.live;
    Close();
  }

  bool CanRead() const override { return file_.CanRead(); }
  bool CanSeek() const override { return file_.CanSeek(); }
  bool CanWrite() const override { return false; }
  std::int64_t Length() const override { return file_.Length(); }
  std::int64_t Position() const override { return file_.Position(); }
  void SetPosition(std::int64_t position) override { file_.SetPosition(position); }
  std::int64_t Seek(std::int64_t offset, Runtime::SeekOrigin origin) override { return file_.Seek(offset, origin); }
  void SetLength(std::int64_t) override { throw Runtime::NotSupportedException(); }
  int Read(std::span<std::uint8_t> buffer) override { return file_.Read(buffer); }
  void Write(std::span<const std::uint8_t>) override { throw Runtime::NotSupportedException(); }
  void Flush() override {}

 private:
  Runtime::FileStream file_;
  Counter& counter_;
};

// A counted stream whose reads wait until the test opens the gate, telling it when a read has begun.
class GatedStream : public CountedStream {
 public:
  struct Gate {
    std::promise<void> entered;
    std::mutex lock;
    std::condition_variable changed;
    bool open = false;
    std::atomic<bool> reading{false};
    std::atomic<bool> closedWhileReading{false};
  };

  GatedStream(const std::string& path, Counter& counter, Gate& gate) : CountedStream(path, counter), gate_(gate) {}
  ~GatedStream() override {
    if (gate_.reading) gate_.closedWhileReading = true;
  }

  int Read(std::span<std::uint8_t> buffer) override {
    gate_.reading = true;
    gate_.entered.set_value();
    {
      std::unique_lock guard(gate_.lock);
      gate_.changed.wait(guard, [&] { return gate_.open; });
    }
    const int count = CountedStream::Read(buffer);
    gate_.reading = false;
    return count;
  }

 private:
  Gate& gate_;
};

class BundleStreamFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = TestFolder(); }
  void TearDown() override {
    BundleStreamFile::CloseAll();
    Access::RestoreOpener();
  }

  std::string MakeFile(const std::string& name, const Bytes& bytes) {
    WriteFile(folder_ / name, bytes);
    return (folder_ / name).string();
  }

  fs::path folder_;
};

TEST_F(BundleStreamFileTest, ReadsReopenAfterCloseAllAndMissingFilesFail) {
  const Bytes bytes = Pattern(10000, 5);
  BundleStreamFile stream(MakeFile("a.bytes", bytes), false);
  EXPECT_EQ(stream.Length(), 10000);
  Bytes head(4000);
  ASSERT_EQ(stream.Read(head), 4000);
  BundleStreamFile::CloseAll();
  EXPECT_FALSE(Access::HoldsHandle(stream));
  Bytes rest = ReadAll(stream, 3000);
  head.insert(head.end(), rest.begin(), rest.end());
  EXPECT_EQ(head, bytes);
  EXPECT_TRUE(Access::HoldsHandle(stream));

  EXPECT_THROW(BundleStreamFile((folder_ / "missing.bytes").string(), false), Runtime::FileNotFoundException);
}

TEST_F(BundleStreamFileTest, ManyOpenFilesKeepAtMost128HandlesAndNeverEvictABusyOne) {
  constexpr int kOthers = 129;
  CountedStream::Counter counter;
  GatedStream::Gate gate;
  const std::string held = MakeFile("held.bytes", Pattern(5000, 1000));
  std::vector<std::string> paths;
  std::vector<Bytes> contents;
  for (int i = 0; i < kOthers; ++i) {
    contents.push_back(Pattern(static_cast<std::size_t>(100 + i * 37), static_cast<std::uint32_t>(i)));
    paths.push_back(MakeFile("f" + std::to_string(i) + ".bytes", contents.back()));
  }
  Access::SetOpener([&](const std::string& url) -> std::unique_ptr<Runtime::Stream> {
    if (url == held) return std::make_unique<GatedStream>(url, counter, gate);
    return std::make_unique<CountedStream>(url, counter);
  });

  // The held stream opens first (the oldest in the ring) and is then read on another thread, which
  // stops inside the read until the gate opens.
  auto heldStream = std::make_unique<BundleStreamFile>(held, false);
  Bytes heldBytes(5000);
  int heldCount = 0;
  std::thread reader([&] { heldCount = heldStream->Read(heldBytes); });
  gate.entered.get_future().wait();

  std::vector<std::unique_ptr<BundleStreamFile>> streams;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < kOthers; ++i) {
      if (round == 0) streams.push_back(std::make_unique<BundleStreamFile>(paths[static_cast<std::size_t>(i)], false));
      auto& stream = *streams[static_cast<std::size_t>(i)];
      stream.SetPosition(0);
      EXPECT_EQ(ReadAll(stream, 50), contents[static_cast<std::size_t>(i)]) << "file " << i << " round " << round;
    }
  }
  EXPECT_LE(counter.most.load(), BundleStreamFile::MaxOpenHandles);
  EXPECT_TRUE(Access::HoldsHandle(*streams.back()));

  {
    std::lock_guard guard(gate.lock);
    gate.open = true;
  }
  gate.changed.notify_all();
  reader.join();
  EXPECT_FALSE(gate.closedWhileReading.load());
  EXPECT_EQ(heldCount, 5000);
  EXPECT_EQ(heldBytes, ReadFile(held));

  // Disposing streams in the middle of the ring empties their own slots: the rest go on working.
  for (std::size_t i = 0; i < streams.size(); i += 2) streams[i].reset();
  heldStream.reset();
  for (std::size_t i = 1; i < streams.size(); i += 2) {
    streams[i]->SetPosition(0);
    EXPECT_EQ(ReadAll(*streams[i], 4096), contents[i]) << "file " << i;
  }
  streams.clear();
  EXPECT_EQ(counter.live.load(), 0);
}

TEST_F(BundleStreamFileTest, TooManyOpenFilesRetryIsBoundedAndLeavesTheRingFree) {
  const std::string path = MakeFile("a.bytes", Pattern(64, 7));
  const Runtime::IOException tooMany("Too many open files : '" + path + "'");

  // Always failing: the open gives up after a bounded number of attempts with the same failure.
  std::atomic<int> attempts{0};
  Access::SetOpener([&](const std::string&) -> std::unique_ptr<Runtime::Stream> {
    ++attempts;
    throw tooMany;
  });
  EXPECT_THROW(BundleStreamFile(path, false), Runtime::IOException);
  EXPECT_EQ(attempts.load(), BundleStreamFile::MaxOpenAttempts);

  // Failing until another thread got through the ring's lock: that thread must not wait for the
  // retries to end, so the retrying open then succeeds.
  attempts = 0;
  std::promise<void> failedOnce;
  std::atomic<bool> otherThreadDone{false};
  Access::SetOpener([&](const std::string& url) -> std::unique_ptr<Runtime::Stream> {
    if (!otherThreadDone) {
      if (++attempts == 1) failedOnce.set_value();
      throw tooMany;
    }
    return std::make_unique<Runtime::FileStream>(url, Runtime::FileMode::Open, Runtime::FileAccess::Read);
  });
  std::thread other([&] {
    failedOnce.get_future().wait();
    BundleStreamFile::CloseAll();  // takes the ring's lock
    otherThreadDone = true;
  });
  std::unique_ptr<BundleStreamFile> stream;
  EXPECT_NO_THROW(stream = std::make_unique<BundleStreamFile>(path, false));
  other.join();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(ReadAll(*stream), Pattern(64, 7));

  // Another failure passes at once.
  attempts = 0;
  Access::SetOpener([&](const std::string&) -> std::unique_ptr<Runtime::Stream> {
    ++attempts;
    throw Runtime::IOException("Permission denied : 'x'");
  });
  EXPECT_THROW(BundleStreamFile(path, false), Runtime::IOException);
  EXPECT_EQ(attempts.load(), 1);
}

// The ring's indices pass 2^31 (negative as an int) and 2^32 - 1 (-1 as an int) after that many opens: a
// stream holding such a slot still empties it when disposed, and eviction and CloseAll go on working.
TEST_F(BundleStreamFileTest, HandleRingIdsPastTwoToTheThirtyOneStillFreeTheirSlots) {
  for (const std::uint32_t start : {0x7FFFFFFFu, 0xFFFFFFFEu}) {
    SCOPED_TRACE(start);
    Access::SeedRing(start);
    std::vector<std::unique_ptr<BundleStreamFile>> streams;
    for (int i = 0; i < 4; ++i) {
      streams.push_back(std::make_unique<BundleStreamFile>(MakeFile("s" + std::to_string(i), Pattern(10, i)), false));
      EXPECT_TRUE(Access::InRing(streams.back().get()));
    }
    // Disposing the streams past the boundary frees their slots; freed memory is never reached again.
    for (int i = 1; i < 4; ++i) {
      const BundleStreamFile* gone = streams[static_cast<std::size_t>(i)].get();
      streams[static_cast<std::size_t>(i)].reset();
      EXPECT_FALSE(Access::InRing(gone)) << i;
    }
    // A full ring evicts past the boundary as before.
    std::vector<std::unique_ptr<BundleStreamFile>> more;
    for (int i = 0; i < BundleStreamFile::MaxOpenHandles; ++i)
      more.push_back(std::make_unique<BundleStreamFile>(MakeFile("m" + std::to_string(i), Pattern(20, i)), false));
    EXPECT_FALSE(Access::HoldsHandle(*streams[0]));
    EXPECT_EQ(ReadAll(*streams[0]), Pattern(10, 0));
    EXPECT_TRUE(Access::HoldsHandle(*streams[0]));
    more.clear();
    BundleStreamFile::CloseAll();
    EXPECT_FALSE(Access::HoldsHandle(*streams[0]));
  }
}

}  // namespace
