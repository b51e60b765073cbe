// Behaviour shared by both game-file streams: head descrambling at any chunking, positions, refused operations.
#include "package/BundleStream.h"

#include "data/EmbeddedData.h"
#include "package/BundleStreamEntry.h"
#include "package/BundleStreamFile.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileStream.h"
#include "tests/package/PackageFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace PackageFixtures;
using Core::BundleStream;
using Runtime::SeekOrigin;

enum class Kind { Entry, File };

// The scramble of stored game files, computed here from the key file itself: the byte at file position
// q < 2020 is XORed with key[(q + length) mod 256].
Bytes Scramble(Bytes bytes) {
  const std::span<const unsigned char> key = ClientData::Find("byte_scrambler.key");
  // The index below is taken modulo 256, so a shorter key would be read past its end. An ASSERT
  // cannot be used in a function that returns a value.
  EXPECT_EQ(key.size(), 256u);
  // For 3001 bytes, position 0 uses key[3001 % 256] = key[185]. XOR undoes itself and the length
  // stays the same, so the same step also descrambles.
  for (std::size_t q = 0; q < bytes.size() && q < 2020; ++q) bytes[q] ^= key[(q + bytes.size()) % 256];
  return bytes;
}

// Runs each test once per Kind, so both stream classes must behave alike behind the BundleStream
// interface.
class BundleStreamTest : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override { folder_ = TestFolder(); }

  // A stream over `stored`: an entry between other bytes of an archive file, or a loose file.
  std::unique_ptr<BundleStream> Open(const Bytes& stored, bool encrypted) {
    // The counter gives each call a new file, since a test may open a second stream while the
    // first is still in use.
    const fs::path file = folder_ / (std::to_string(++files_) + ".bytes");
    if (GetParam() == Kind::File) {
      WriteFile(file, stored);
      return std::make_unique<Core::BundleStreamFile>(file.string(), encrypted);
    }
    // With 333 bytes in front, entry position 0 is archive byte 333, so a key index taken from the
    // archive position would give wrong bytes.
    Bytes archive = Pattern(333, 9);
    archive.insert(archive.end(), stored.begin(), stored.end());
    const Bytes after = Pattern(500, 10);
    archive.insert(archive.end(), after.begin(), after.end());
    WriteFile(file, archive);
    auto shared = std::make_shared<Core::SharedFileStream>(
        std::make_unique<Runtime::FileStream>(file.string(), Runtime::FileMode::Open, Runtime::FileAccess::Read));
    return std::make_unique<Core::BundleStreamEntry>(shared, 333, static_cast<std::int64_t>(stored.size()), encrypted);
  }

  fs::path folder_;
  int files_ = 0;
};

Bytes ReadRange(BundleStream& stream, std::int64_t from, std::size_t count, std::size_t chunk) {
  stream.Seek(from, SeekOrigin::Begin);
  Bytes out;
  Bytes buffer(chunk);
  while (out.size() < count) {
    // The last read is cut to what is still wanted: 3001 bytes in chunks of 7 end with a read of
    // 5.
    const int got = stream.Read(std::span<std::uint8_t>(buffer.data(), std::min(chunk, count - out.size())));
    // An early end returns fewer bytes, which the caller's comparison reports, instead of looping
    // forever.
    if (got <= 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  }
  return out;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
  // The end is clamped to the data: 14 bytes from 2014 of a 2020-byte file give 6. The start is
  // not clamped, so callers must keep it within the data.
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), from + count)));
}

TEST_P(BundleStreamTest, HeadIsDescrambledWhateverTheReadChunking) {
  // The three sizes give a plain tail after the scrambled head, a file ending exactly with the
  // head, and a file scrambled throughout.
  for (std::size_t size : {3001u, 2020u, 1500u}) {
    SCOPED_TRACE(size);
    const Bytes original = Pattern(size, static_cast<std::uint32_t>(size));
    const Bytes stored = Scramble(original);
    auto stream = Open(stored, true);
    EXPECT_EQ(stream->Length(), static_cast<std::int64_t>(size));
    EXPECT_EQ(ReadAll(*stream, size + 10), original);
    // From 0 in chunks of 7, one read covers 2016 to 2022: four scrambled bytes and three plain
    // ones.
    for (std::size_t chunk : {1u, 7u}) {
      EXPECT_EQ(ReadRange(*stream, 0, size, chunk), original) << "chunk " << chunk;
      // Reads starting on each side of the end of the scrambled head.
      for (std::int64_t from : {2013, 2014, 2019, 2020, 2021}) {
        // Starts at or past the end are skipped: 2020 and 2021 for the 2020-byte file, all five
        // for the 1500-byte one.
        if (from >= static_cast<std::int64_t>(size)) continue;
        EXPECT_EQ(ReadRange(*stream, from, 14, chunk), Slice(original, static_cast<std::size_t>(from), 14))
            << "chunk " << chunk << " from " << from;
      }
    }
    EXPECT_EQ(ReadRange(*stream, 1000, 100, 100), Slice(original, 1000, 100));
  }
}

TEST_P(BundleStreamTest, WithoutTheFlagBytesAreReturnedAsStored) {
  const Bytes stored = Scramble(Pattern(2500, 3));
  auto stream = Open(stored, false);
  EXPECT_EQ(ReadRange(*stream, 0, 2500, 7), stored);
  // Bytes from 2,020 on are never altered, with the flag either.
  auto encrypted = Open(stored, true);
  EXPECT_EQ(ReadRange(*encrypted, 2020, 480, 64), Slice(stored, 2020, 480));
}

TEST_P(BundleStreamTest, PositionsSeekPastTheEndAndReadsThere) {
  const Bytes stored = Pattern(100, 4);
  auto stream = Open(stored, false);
  EXPECT_TRUE(stream->CanRead());
  EXPECT_TRUE(stream->CanSeek());
  EXPECT_FALSE(stream->CanWrite());
  EXPECT_EQ(stream->Seek(10, SeekOrigin::Begin), 10);
  EXPECT_EQ(stream->Seek(5, SeekOrigin::Current), 15);
  EXPECT_EQ(stream->Seek(-1, SeekOrigin::End), 99);
  Bytes buffer(10);
  // Only byte 99 is left, so a read of 10 returns 1; the next one, at the end, returns 0 and does
  // not throw.
  EXPECT_EQ(stream->Read(buffer), 1);
  EXPECT_EQ(buffer[0], stored[99]);
  EXPECT_EQ(stream->Read(buffer), 0);
  // Seeking past the end is allowed and keeps the position; only reads there come back empty.
  EXPECT_EQ(stream->Seek(50, SeekOrigin::End), 150);
  EXPECT_EQ(stream->Read(buffer), 0);
  stream->SetPosition(1000);
  EXPECT_EQ(stream->Position(), 1000);
  EXPECT_EQ(stream->Read(buffer), 0);
  EXPECT_EQ(stream->ReadByte(), -1);
}

TEST_P(BundleStreamTest, WritingOperationsAreRefusedWithTheirMessages) {
  auto stream = Open(Pattern(10), false);
  const Bytes bytes(3);
  // Turns the expected exception into its text. Any other exception type escapes and fails the
  // test, and no exception gives a text that matches none of the messages.
  auto message = [](auto&& action) -> std::string {
    try {
      action();
    } catch (const Runtime::NotImplementedException& e) {
      return e.what();
    }
    return "no failure";
  };
  EXPECT_EQ(message([&] { stream->Flush(); }), "Stream::Flush not supported yet. :( ");
  EXPECT_EQ(message([&] { stream->SetLength(1); }), "Stream::SetLength not supported yet. :( ");
  EXPECT_EQ(message([&] { stream->Write(bytes); }), "Stream::Write not supported yet. :( ");
  stream->Dispose();
  EXPECT_FALSE(stream->CanRead());
  Bytes buffer(3);
  EXPECT_THROW(stream->Read(buffer), Runtime::ObjectDisposedException);
  EXPECT_THROW(stream->Seek(0, SeekOrigin::Begin), Runtime::ObjectDisposedException);
}

// The lambda names the runs Entry and File in the test output instead of by index.
INSTANTIATE_TEST_SUITE_P(BothKinds, BundleStreamTest, ::testing::Values(Kind::Entry, Kind::File),
                         [](const auto& info) { return info.param == Kind::Entry ? "Entry" : "File"; });

}  // namespace
