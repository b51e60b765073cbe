// Archive entry streams: bounded to their entry, shared archive, concurrent readers.
#include "package/BundleStreamEntry.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileStream.h"
#include "tests/package/PackageFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace PackageFixtures;
using Core::BundleStreamEntry;
using Runtime::SeekOrigin;

// An archive file of `before` bytes, then the entry, then `after` bytes, each part a different pattern.
class BundleStreamEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path folder = TestFolder();
    before_ = Pattern(400, 1);
    entry_ = Pattern(1000, 2);
    after_ = Pattern(400, 3);
    Bytes archive = before_;
    archive.insert(archive.end(), entry_.begin(), entry_.end());
    archive.insert(archive.end(), after_.begin(), after_.end());
    WriteFile(folder / "archive.zip", archive);
    archive_ = std::make_shared<Core::SharedFileStream>(std::make_unique<Runtime::FileStream>(
        (folder / "archive.zip").string(), Runtime::FileMode::Open, Runtime::FileAccess::Read));
  }

  std::unique_ptr<BundleStreamEntry> Entry() {
    return std::make_unique<BundleStreamEntry>(archive_, 400, static_cast<std::int64_t>(entry_.size()), false);
  }

  Bytes before_, entry_, after_;
  std::shared_ptr<Core::SharedFileStream> archive_;
};

TEST_F(BundleStreamEntryTest, NegativePositionDoesNotReadBytesBeforeTheEntry) {
  auto stream = Entry();
  stream->SetPosition(5);
  EXPECT_THROW(stream->SetPosition(-1), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(stream->Seek(-1, SeekOrigin::Begin), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(stream->Seek(-6, SeekOrigin::Current), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(stream->Seek(-1001, SeekOrigin::End), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(stream->Seek(INT64_MIN, SeekOrigin::End), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(stream->Seek(INT64_MAX, SeekOrigin::Current), Runtime::ArgumentOutOfRangeException);
  // Refused moves leave the position as it was: reads stay inside the entry.
  EXPECT_EQ(stream->Position(), 5);
  Bytes buffer(10);
  ASSERT_EQ(stream->Read(buffer), 10);
  EXPECT_EQ(buffer, Bytes(entry_.begin() + 5, entry_.begin() + 15));
  EXPECT_EQ(stream->Seek(-1000, SeekOrigin::End), 0);
}

TEST_F(BundleStreamEntryTest, NeverReturnsBytesBeyondTheEntry) {
  auto stream = Entry();
  Bytes big(5000, 0xEE);
  ASSERT_EQ(stream->Read(big), 1000);
  EXPECT_EQ(Bytes(big.begin(), big.begin() + 1000), entry_);
  EXPECT_EQ(big[1000], 0xEE);  // nothing of the bytes after the entry was copied
  EXPECT_EQ(stream->Read(big), 0);
  stream->Seek(990, SeekOrigin::Begin);
  EXPECT_EQ(stream->Read(big), 10);
  EXPECT_EQ(Bytes(big.begin(), big.begin() + 10), Bytes(entry_.end() - 10, entry_.end()));
}

TEST_F(BundleStreamEntryTest, StreamsShareTheArchiveAndDisposalLeavesItOpen) {
  auto first = Entry();
  auto second = Entry();
  first->Dispose();
  EXPECT_EQ(ReadAll(*second, 64), entry_);
  EXPECT_TRUE(archive_->file->CanRead());
}

TEST_F(BundleStreamEntryTest, ConcurrentReadersOfOneArchiveDoNotInterleave) {
  // Each thread reads its own window of the archive in small chunks; every seek-and-read pair must stay
  // together for all of them to see their own bytes.
  struct Window {
    std::int64_t offset;
    std::int64_t length;
  };
  const std::vector<Window> windows = {{0, 400}, {400, 1000}, {1400, 400}, {100, 1500}, {1, 1798}, {700, 11}};
  Bytes all = before_;
  all.insert(all.end(), entry_.begin(), entry_.end());
  all.insert(all.end(), after_.begin(), after_.end());
  std::vector<Bytes> results(windows.size());
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    readers.emplace_back([&, i] {
      for (int round = 0; round < 20; ++round) {
        BundleStreamEntry stream(archive_, windows[i].offset, windows[i].length, false);
        results[i] = ReadAll(stream, 13);
        if (results[i].size() != static_cast<std::size_t>(windows[i].length)) return;
      }
    });
  }
  for (auto& reader : readers) reader.join();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const auto from = all.begin() + windows[i].offset;
    EXPECT_EQ(results[i], Bytes(from, from + windows[i].length)) << "window " << i;
  }
}

}  // namespace
