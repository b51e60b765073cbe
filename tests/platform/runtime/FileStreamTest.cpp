// The run time's file stream: buffered and direct reads, 64-bit positions, writes, open failures.
#include "platform/runtime/FileStream.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Runtime::FileAccess;
using Runtime::FileMode;
using Runtime::FileStream;
using Runtime::SeekOrigin;

// Drives the file stream against real files in a scratch folder named after the running test and
// emptied at its start, so tests don't see each other's files. Some contents and sizes are set up
// or checked through the standard library, so the stream isn't judged by itself alone. The tests
// cover reading and seeking, offsets that need 64 bits, writes mixed with buffered reads, and the
// exception each failed open yields.
fs::path Folder() {
  const char* root = std::getenv("CLIENT_TEST_TMP");
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path folder = fs::path(root != nullptr && *root != '\0' ? root : fs::temp_directory_path().string()) /
                    "filestream" / test->name();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

Bytes Numbers(std::size_t count) {
  Bytes bytes(count);
  // The i / 256 term shifts the pattern in each block of 256: byte 0 is 0, but byte 256 is 3328 +
  // 1, which the cast turns into 1. Without it the bytes would repeat every 256, and a read from a
  // place wrong by a multiple of 256 would go unnoticed.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
  return bytes;
}

void Write(const fs::path& path, const Bytes& bytes) {
  // Binary mode keeps newline bytes as they are, and the temporary stream closes at the end of the
  // statement, so the test can open the path right after.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(FileStreamTest, SmallAndLargeReadsSeeksAndTheEnd) {
  const fs::path path = Folder() / "data.bin";
  const Bytes bytes = Numbers(20000);
  Write(path, bytes);
  FileStream stream(path.string(), FileMode::Open, FileAccess::Read);
  EXPECT_TRUE(stream.CanRead());
  EXPECT_TRUE(stream.CanSeek());
  EXPECT_FALSE(stream.CanWrite());
  EXPECT_EQ(stream.Length(), 20000);
  EXPECT_EQ(stream.Name(), path.string());

  // Small reads in every alignment against the buffer, mixed with seeks back and forth and large reads.
  Bytes out;
  Bytes buffer(9000);
  // These add up to 17217 of the 20000 bytes, so each read can be filled completely and a short
  // one is an error.
  std::size_t sizes[] = {1, 3, 4095, 2, 4096, 7, 9000, 13};
  for (std::size_t size : sizes) {
    const int got = stream.Read(std::span<std::uint8_t>(buffer.data(), size));
    ASSERT_EQ(got, static_cast<int>(size));
    out.insert(out.end(), buffer.begin(), buffer.begin() + got);
  }
  EXPECT_EQ(out, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(out.size())));
  // 17217 - 5000 = 12217. The offset counts from what the caller has consumed, not from how far a
  // buffer fill may have moved the underlying file.
  EXPECT_EQ(stream.Seek(-5000, SeekOrigin::Current), static_cast<std::int64_t>(out.size()) - 5000);
  ASSERT_EQ(stream.Read(std::span<std::uint8_t>(buffer.data(), 10)), 10);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 10),
            Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(out.size()) - 5000,
                  bytes.begin() + static_cast<std::ptrdiff_t>(out.size()) - 4990));
  EXPECT_EQ(stream.Seek(-3, SeekOrigin::End), 19997);
  // Only three bytes are left, so the read into the 9000-byte buffer comes back short; after that,
  // Read gives 0 and ReadByte gives -1.
  EXPECT_EQ(stream.Read(buffer), 3);
  EXPECT_EQ(buffer[2], bytes[19999]);
  EXPECT_EQ(stream.Read(buffer), 0);
  EXPECT_EQ(stream.ReadByte(), -1);
  // A position past the end is allowed and simply reads nothing. The two refused negative targets
  // must then leave it at 20100.
  EXPECT_EQ(stream.Seek(100, SeekOrigin::End), 20100);
  EXPECT_EQ(stream.Read(buffer), 0);
  EXPECT_THROW(stream.Seek(-1, SeekOrigin::Begin), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(stream.SetPosition(-1), Runtime::ArgumentOutOfRangeException);
  EXPECT_EQ(stream.Position(), 20100);
  EXPECT_THROW(stream.Write(buffer), Runtime::NotSupportedException);
  EXPECT_THROW(stream.SetLength(0), Runtime::NotSupportedException);

  stream.Close();
  // The capability query still answers on a closed stream, with false, while Read and Length
  // throw.
  EXPECT_FALSE(stream.CanRead());
  EXPECT_THROW(stream.Read(buffer), Runtime::ObjectDisposedException);
  EXPECT_THROW(stream.Length(), Runtime::ObjectDisposedException);
}

TEST(FileStreamTest, PositionsBeyondFourGibibytes) {
  // A sparse file: only the bytes written take room.
  const fs::path path = Folder() / "sparse.bin";
  // This is 5368709127. Cut to 32 bits it would become 1073741831, so a narrowed offset anywhere
  // would land in the wrong place.
  const std::int64_t far = (std::int64_t{5} << 30) + 7;
  {
    FileStream stream(path.string(), FileMode::Create, FileAccess::ReadWrite);
    stream.SetPosition(far);
    const Bytes tail = {1, 2, 3};
    stream.Write(tail);
    EXPECT_EQ(stream.Length(), far + 3);
  }
  FileStream stream(path.string(), FileMode::Open, FileAccess::Read);
  // The length is far + 3, so four back is far - 1: the last byte of the hole, which reads as
  // zero, followed by 1, 2 and 3.
  EXPECT_EQ(stream.Seek(-4, SeekOrigin::End), far - 1);
  Bytes buffer(8);
  ASSERT_EQ(stream.Read(buffer), 4);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 1);
  EXPECT_EQ(buffer[3], 3);
}

TEST(FileStreamTest, WritesAreReadBackAndModesCreateTruncateAndAppend) {
  const fs::path folder = Folder();
  const fs::path path = folder / "w.bin";
  {
    // With no access given, CreateNew opens for both reading and writing, which the steps below
    // depend on.
    FileStream stream(path.string(), FileMode::CreateNew);
    const Bytes first = {1, 2, 3, 4, 5, 6};
    stream.Write(first);
    // A read fills the buffer; a write inside it must not leave stale bytes behind.
    stream.SetPosition(0);
    Bytes buffer(2);
    ASSERT_EQ(stream.Read(buffer), 2);
    const Bytes patch = {9};
    // The read left the position at 2, so 9 replaces the 3 at index 2, whatever amount the buffer
    // took in ahead.
    stream.Write(patch);
    stream.SetPosition(0);
    Bytes all(10);
    ASSERT_EQ(stream.Read(all), 6);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 6), (Bytes{1, 2, 9, 4, 5, 6}));
    stream.SetLength(4);
    EXPECT_EQ(stream.Length(), 4);
    stream.Flush();
  }
  EXPECT_THROW(FileStream(path.string(), FileMode::CreateNew), Runtime::IOException);
  {
    FileStream append(path.string(), FileMode::Append);
    // Append starts behind the 4 bytes kept by SetLength and, with no access given, can't read;
    // one more byte makes the 5 checked below.
    EXPECT_EQ(append.Position(), 4);
    EXPECT_FALSE(append.CanRead());
    const Bytes more = {7};
    append.Write(more);
  }
  EXPECT_EQ(fs::file_size(path), 5u);
  { FileStream truncate(path.string(), FileMode::Truncate, FileAccess::Write); }
  // Nothing was written through the truncating stream, so opening alone empties the file.
  EXPECT_EQ(fs::file_size(path), 0u);
  { FileStream create(path.string(), FileMode::OpenOrCreate, FileAccess::Read); }
  { FileStream create((folder / "new.bin").string(), FileMode::OpenOrCreate, FileAccess::ReadWrite); }
  EXPECT_TRUE(fs::exists(folder / "new.bin"));
}

TEST(FileStreamTest, OpenFailures) {
  const fs::path folder = Folder();
  try {
    FileStream((folder / "missing.bin").string(), FileMode::Open, FileAccess::Read);
    ADD_FAILURE() << "no failure";
  } catch (const Runtime::FileNotFoundException& e) {
    EXPECT_EQ(e.FileName(), (folder / "missing.bin").string());
  }
  // A missing parent folder counts as file not found, even in a mode that would create the file.
  EXPECT_THROW(FileStream((folder / "no/such/folder.bin").string(), FileMode::Create), Runtime::FileNotFoundException);
  EXPECT_THROW(FileStream((folder / "missing.bin").string(), FileMode::Truncate, FileAccess::Write),
               Runtime::FileNotFoundException);
  try {
    FileStream(folder.string(), FileMode::Open, FileAccess::Read);
    ADD_FAILURE() << "no failure";
  } catch (const Runtime::IOException& e) {
    EXPECT_EQ(std::string(e.what()), "Is a directory : '" + folder.string() + "'");
  }
  EXPECT_THROW(FileStream("", FileMode::Open, FileAccess::Read), Runtime::ArgumentException);
  EXPECT_THROW(FileStream((folder / "x").string(), FileMode::Create, FileAccess::Read), Runtime::ArgumentException);
  EXPECT_THROW(FileStream((folder / "x").string(), FileMode::Append, FileAccess::ReadWrite), Runtime::ArgumentException);
  // Create with read access and Append with read and write access are refused before the file
  // system is touched, so no empty file is left behind.
  EXPECT_FALSE(fs::exists(folder / "x"));
}

}  // namespace
