// Little-endian reads of the ZIP reader and their end-of-stream check.
#include "package/ZipReader.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using Core::ZipArchive;
using Bytes = std::vector<std::uint8_t>;

TEST(ZipReaderTest, ReadsLittleEndianIntegersInOrder) {
  const Bytes bytes = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xF0, 0xDE, 0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0xFF};
  Runtime::MemoryStream stream(bytes);
  ZipArchive::ZipReader reader(&stream);
  EXPECT_EQ(reader.ReadUInt16(), 0x1234);
  EXPECT_EQ(reader.ReadUInt32(), 0x12345678u);
  EXPECT_EQ(reader.ReadUInt64(), 0x123456789ABCDEF0ull);
  EXPECT_EQ(stream.Position(), 14);

  const Bytes block = {0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0x80};
  EXPECT_EQ(ZipArchive::ZipReader::ReadInt64(block, 2), -1);
  EXPECT_EQ(ZipArchive::ZipReader::ReadInt64(block, 10), INT64_MIN + 1);
  EXPECT_THROW(ZipArchive::ZipReader::ReadInt64(block, 11), std::out_of_range);
}

// A read cut by the end of the stream must not make an integer of stale scratch bytes.
TEST(ZipReaderTest, ShortReadAtEndOfStreamRaisesEndOfStream) {
  const Bytes bytes = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11};
  Runtime::MemoryStream stream(bytes);
  ZipArchive::ZipReader reader(&stream);
  EXPECT_EQ(reader.ReadUInt32(), 0xDDCCBBAAu);
  EXPECT_THROW(reader.ReadUInt32(), Runtime::EndOfStreamException);  // 3 bytes left
  stream.SetPosition(6);
  EXPECT_THROW(reader.ReadUInt16(), Runtime::EndOfStreamException);
  stream.SetPosition(0);
  EXPECT_THROW(reader.ReadUInt64(), Runtime::EndOfStreamException);
  Bytes name(8);
  stream.SetPosition(0);
  EXPECT_THROW(reader.ReadBytes(name), Runtime::EndOfStreamException);

  reader.Dispose();
  EXPECT_EQ(reader.BaseStream, nullptr);
  EXPECT_TRUE(stream.CanRead());  // the stream itself stays open
}

}  // namespace
