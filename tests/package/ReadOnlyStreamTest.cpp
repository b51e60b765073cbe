// The read-only window onto another stream.
#include "package/ReadOnlyStream.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Core::ZipArchive;
using Runtime::SeekOrigin;
using Bytes = std::vector<std::uint8_t>;

Bytes Numbers(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

TEST(ReadOnlyStreamTest, ReadsStopAtTheWindowsEndAndFollowTheOtherStream) {
  Runtime::MemoryStream other(Numbers(100));
  ZipArchive::ReadOnlyStream window(&other, 10, 20);
  EXPECT_EQ(window.Length(), 20);
  EXPECT_EQ(window.Position(), 0);
  EXPECT_EQ(window.RealPosition(), 10);

  Bytes buffer(50);
  EXPECT_EQ(window.Read(std::span<std::uint8_t>(buffer.data(), 5)), 5);
  EXPECT_EQ(buffer[0], 10);
  EXPECT_EQ(buffer[4], 14);
  // Someone else moves the other stream: the window reads on from its own position.
  other.SetPosition(90);
  EXPECT_EQ(window.Read(buffer), 15);  // clamped to the window's end
  EXPECT_EQ(buffer[0], 15);
  EXPECT_EQ(buffer[14], 29);
  EXPECT_EQ(window.Read(buffer), 0);
  EXPECT_EQ(window.Position(), 20);

  // Re-targeting starts at the new window's beginning.
  window.Reset(&other, 50, 3);
  EXPECT_EQ(window.Position(), 0);
  EXPECT_EQ(window.Read(buffer), 3);
  EXPECT_EQ(buffer[0], 50);
}

TEST(ReadOnlyStreamTest, SeekOriginsAndRefusedMoves) {
  Runtime::MemoryStream other(Numbers(100));
  ZipArchive::ReadOnlyStream window(&other, 10, 20);
  EXPECT_EQ(window.Seek(5, SeekOrigin::Begin), 15);
  EXPECT_EQ(window.Seek(3, SeekOrigin::Current), 18);
  // From the current position of the window, even when the other stream was moved meanwhile.
  other.SetPosition(70);
  EXPECT_EQ(window.Seek(1, SeekOrigin::Current), 19);
  EXPECT_EQ(window.Seek(-2, SeekOrigin::End), 28);
  EXPECT_EQ(window.Position(), 18);
  // Past the end is allowed and reads nothing; before the start is refused and changes nothing.
  EXPECT_EQ(window.Seek(10, SeekOrigin::End), 40);
  Bytes buffer(4);
  EXPECT_EQ(window.Read(buffer), 0);
  EXPECT_THROW(window.Seek(-1, SeekOrigin::Begin), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(window.Seek(-31, SeekOrigin::End), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(window.SetPosition(-1), Runtime::ArgumentOutOfRangeException);
  EXPECT_EQ(window.RealPosition(), 40);
  window.SetPosition(2);
  EXPECT_EQ(window.Read(buffer), 4);
  EXPECT_EQ(buffer[0], 12);

  EXPECT_FALSE(window.CanWrite());
  EXPECT_TRUE(window.CanRead() && window.CanSeek());
  EXPECT_THROW(window.SetLength(1), Runtime::NotSupportedException);
  EXPECT_THROW(window.Write(buffer), Runtime::NotSupportedException);
  EXPECT_THROW(window.Flush(), Runtime::NotSupportedException);

  // Disposal drops the other stream without closing it.
  window.Dispose();
  EXPECT_TRUE(other.CanRead());
  EXPECT_FALSE(window.CanRead());
}

}  // namespace
