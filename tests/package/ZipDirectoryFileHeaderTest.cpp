// Central directory headers: classic fields, Zip64 resolution, the reused name buffer.
#include "package/ZipDirectoryFileHeader.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MemoryStream.h"
#include "tests/package/PackageFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace PackageFixtures;
using Header = Core::ZipArchive::ZipDirectoryFileHeader;
using Core::ZipArchive;

// Builds central directory headers byte by byte from plain values and checks what TryReadBlock
// makes of them. Fields describes one header, CentralHeader lays it out, Block and Concat make its
// extra field, and ReadOne parses the bytes and checks where the stream ends up. Tests that expect
// a failure, read several headers in a row or start inside an archive set up the stream and reader
// themselves, since ReadOne expects success from position 0. The last test takes its header from
// an archive written by the zip command, so the parser is also checked against bytes not laid out
// here.
struct Fields {
  std::string name = "assets/a.bytes";
  std::uint32_t compressed = 10;
  std::uint32_t uncompressed = 10;
  std::uint32_t offset = 0;
  std::uint16_t disk = 0;
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  Bytes extra;
  std::string comment;
};

// One central header laid out as the format says.
Bytes CentralHeader(const Fields& f) {
  // 46 bytes is the fixed part of a central header. Fields not written below, such as versions,
  // times and attributes, stay zero.
  Bytes bytes(46, 0);
  Put32(bytes, 0, Header::signatureConstant);
  Put16(bytes, 8, f.flags);
  Put16(bytes, 10, f.method);
  Put32(bytes, 16, 0xCAFEBABE);  // CRC-32, skipped
  Put32(bytes, 20, f.compressed);
  Put32(bytes, 24, f.uncompressed);
  // The three lengths come from the data appended below, so they agree with it as long as each
  // part is at most 65535 bytes.
  Put16(bytes, 28, static_cast<std::uint16_t>(f.name.size()));
  Put16(bytes, 30, static_cast<std::uint16_t>(f.extra.size()));
  Put16(bytes, 32, static_cast<std::uint16_t>(f.comment.size()));
  Put16(bytes, 34, f.disk);
  Put32(bytes, 42, f.offset);
  // The format fixes this order: name, extra field, comment. A reader has just the three lengths
  // to tell where one part ends and the next begins.
  bytes.insert(bytes.end(), f.name.begin(), f.name.end());
  bytes.insert(bytes.end(), f.extra.begin(), f.extra.end());
  bytes.insert(bytes.end(), f.comment.begin(), f.comment.end());
  return bytes;
}

// An extra field block with 64-bit values (and a 32-bit disk number when given).
Bytes Block(std::uint16_t tag, std::vector<std::int64_t> values, bool disk = false) {
  Bytes bytes(4, 0);
  Put16(bytes, 0, tag);
  // The size counts the data without the 4 bytes of tag and size: two values and a disk number
  // give 2 * 8 + 4 = 20.
  Put16(bytes, 2, static_cast<std::uint16_t>(values.size() * 8 + (disk ? 4 : 0)));
  for (std::int64_t value : values) {
    const std::size_t at = bytes.size();
    bytes.resize(at + 8);
    // The cast keeps the bit pattern, so -1 is written as eight 0xFF bytes. That is how the tests
    // below get negative values into a block.
    Put64(bytes, at, static_cast<std::uint64_t>(value));
  }
  if (disk) bytes.insert(bytes.end(), {7, 0, 0, 0});
  return bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Reads the single header in `bytes`, checks that the position ends after it.
Header ReadOne(const Bytes& bytes) {
  Runtime::MemoryStream stream(bytes);
  ZipArchive::ZipReader reader(&stream);
  Header header;
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a false
  // result the header is still returned and the caller's checks run too.
  EXPECT_TRUE(Header::TryReadBlock(reader, header));
  // Extra field and comment must be consumed as well, or the next header in a directory would be
  // read from the wrong place.
  EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(bytes.size()));
  return header;
}

TEST(ZipDirectoryFileHeaderTest, ClassicFieldsMethodAndFlags) {
  Fields f;
  f.compressed = 7;
  f.uncompressed = 9;
  f.offset = 1234;
  f.method = 8;
  // 0x0809 sets bits 0, 3 and 11. Bit 0 marks an encrypted entry, and the neighbouring bits must
  // not disturb that answer.
  f.flags = 0x0809;
  // A block with a tag other than 1 has to be stepped over, leaving the classic values as they
  // are.
  f.extra = Block(0x5455, {0x1122334455667788});
  f.comment = "a comment";
  const Header header = ReadOne(CentralHeader(f));
  EXPECT_EQ(header.FileName(), "assets/a.bytes");
  EXPECT_EQ(header.compressedSize, 7);
  EXPECT_EQ(header.uncompressedSize, 9);
  EXPECT_EQ(header.relativeOffsetOfLocalHeader, 1234);
  EXPECT_EQ(header.compressionMethod, 8);
  EXPECT_TRUE(header.IsEncrypted());
  EXPECT_EQ(header.fileCommentLength, 9);
}

TEST(ZipDirectoryFileHeaderTest, Zip64BlockSuppliesExactlyTheOverflowedFields) {
  // The largest 32-bit value in a classic field means that the real one is in the Zip64 block (tag
  // 1). That block holds just the overflowed fields, so its expected size depends on which of them
  // carry the marker.
  constexpr std::uint32_t kMax = 0xFFFFFFFF;
  struct Case {
    const char* what;
    Fields fields;
    std::int64_t compressed, uncompressed, offset;
  };
  std::vector<Case> cases;
  {
    Fields f;
    f.offset = kMax;
    f.extra = Block(1, {5000000000});
    cases.push_back({"offset alone, from a block of 8", f, 10, 10, 5000000000});
  }
  {
    Fields f;
    f.compressed = kMax;
    f.uncompressed = kMax;
    f.offset = 77;
    f.extra = Block(1, {6000000000, 5000000000});  // uncompressed first, then compressed
    // Case lists the compressed size first and the block lists it second, hence the swapped order
    // of the expected values.
    cases.push_back({"both sizes from a block of 16, classic offset kept", f, 5000000000, 6000000000, 77});
  }
  {
    Fields f;
    f.uncompressed = kMax;
    f.offset = kMax;
    // 0xFFFF is the marker for the 16-bit disk number. With two 64-bit values the block must then
    // hold 8 + 8 + 4 = 20 bytes.
    f.disk = 0xFFFF;
    // 4294967296 is 2^32, the first value that does not fit the classic field, so a result cut to
    // 32 bits would show up as 0.
    f.extra = Concat({Block(0x7875, {1}), Block(1, {4294967296, 4294967297}, true)});
    cases.push_back({"after another block, with the disk number", f, 10, 4294967296, 4294967297});
  }
  {
    Fields f;
    f.offset = kMax;
    f.extra = Block(1, {1, 2});  // 16 bytes where 8 are expected
    // With no usable block the marker itself stays as the value, here 4294967295, and the read
    // still succeeds.
    cases.push_back({"block of the wrong size is passed over", f, 10, 10, kMax});
  }
  {
    Fields f;
    f.uncompressed = kMax;
    // Both blocks have tag 1, but the first has 16 bytes where one overflowed field calls for 8.
    // The search must go on past it to the second.
    f.extra = Concat({Block(1, {1, 2}), Block(1, {4444})});
    cases.push_back({"first matching block wins", f, 10, 4444, 0});
  }
  {
    Fields f;
    f.uncompressed = kMax;
    Bytes cut = Block(1, {4444});
    // The block still declares 8 data bytes, but 7 are left in the extra field.
    cut.resize(cut.size() - 1);  // data runs past the extra field's end
    f.extra = cut;
    cases.push_back({"block cut by the field's end", f, 10, kMax, 0});
  }
  for (const Case& item : cases) {
    SCOPED_TRACE(item.what);
    const Header header = ReadOne(CentralHeader(item.fields));
    EXPECT_EQ(header.compressedSize, item.compressed);
    EXPECT_EQ(header.uncompressedSize, item.uncompressed);
    EXPECT_EQ(header.relativeOffsetOfLocalHeader, item.offset);
  }
}

TEST(ZipDirectoryFileHeaderTest, NegativeZip64ValuesAreRefused) {
  struct Case {
    Fields fields;
    const char* message;
  };
  std::vector<Case> cases(3);
  cases[0].fields.uncompressed = 0xFFFFFFFF;
  // One marker and one value: the -1 belongs to the field that overflowed, so each case reaches
  // the check of a different field.
  cases[0].fields.extra = Block(1, {-1});
  cases[0].message = "FieldTooBigUncompressedSize";
  cases[1].fields.compressed = 0xFFFFFFFF;
  cases[1].fields.extra = Block(1, {INT64_MIN});
  cases[1].message = "FieldTooBigCompressedSize";
  cases[2].fields.offset = 0xFFFFFFFF;
  cases[2].fields.extra = Block(1, {-5});
  cases[2].message = "FieldTooBigLocalHeaderOffset";
  for (const Case& item : cases) {
    const Bytes bytes = CentralHeader(item.fields);
    Runtime::MemoryStream stream(bytes);
    ZipArchive::ZipReader reader(&stream);
    Header header;
    try {
      Header::TryReadBlock(reader, header);
      // Without this line a read that accepts the negative value would pass unnoticed.
      ADD_FAILURE() << "no failure for " << item.message;
    } catch (const Runtime::IOException& e) {
      EXPECT_STREQ(e.what(), item.message);
    }
  }
}

TEST(ZipDirectoryFileHeaderTest, LongNameGrowsTheBufferAndShorterNamesReuseIt) {
  Fields longName;
  // 7 + 100 = 107 characters, more than the 64 bytes the name buffer starts with.
  longName.name = "assets/" + std::string(100, 'x');
  Fields shortName;
  shortName.name = "assets/s";
  const Bytes bytes = Concat({CentralHeader(longName), CentralHeader(shortName), Bytes{'P', 'K', 5, 6, 0, 0}});
  Runtime::MemoryStream stream(bytes);
  ZipArchive::ZipReader reader(&stream);
  Header header;
  EXPECT_EQ(header.filename.size(), 64u);
  ASSERT_TRUE(Header::TryReadBlock(reader, header));
  EXPECT_EQ(header.FileName(), longName.name);
  EXPECT_EQ(header.filename.size(), longName.name.size());
  ASSERT_TRUE(Header::TryReadBlock(reader, header));
  EXPECT_EQ(header.FileName(), "assets/s");
  // The buffer keeps its 107 bytes after the 8-character name, so its size says nothing about the
  // current name. FileName() has to stop at the length of the last one read.
  EXPECT_EQ(header.filename.size(), longName.name.size());
  // Not a central header: false, four bytes further.
  const std::int64_t before = stream.Position();
  EXPECT_FALSE(Header::TryReadBlock(reader, header));
  EXPECT_EQ(stream.Position(), before + 4);
}

TEST(ZipDirectoryFileHeaderTest, HeaderCutByTheEndOfTheStreamRaisesEndOfStream) {
  const Bytes whole = CentralHeader(Fields{});
  // The whole header has 60 bytes. 10 ends inside the fixed part, 45 is one byte short of its end,
  // and 50 leaves 4 of the name's 14 bytes.
  for (std::size_t size : {10u, 45u, 50u}) {
    SCOPED_TRACE(size);
    Runtime::MemoryStream stream(std::span<const std::uint8_t>(whole.data(), size));
    ZipArchive::ZipReader reader(&stream);
    Header header;
    EXPECT_THROW(Header::TryReadBlock(reader, header), Runtime::EndOfStreamException);
  }
}

TEST(ZipDirectoryFileHeaderTest, InfoZipForcedZip64HeaderReadsItsSizeFromTheBlock) {
  const fs::path folder = TestFolder();
  WriteText(folder / "assets" / "a.bytes", "hello zip64");
  // -fz forces Zip64 fields even for a tiny entry, and -0 stores it uncompressed, so both sizes
  // are the 11 bytes of the text.
  ASSERT_EQ(RunCommand(folder, "zip -q -0 -fz z64.zip assets/a.bytes"), 0) << "Info-ZIP zip is needed";
  const Bytes bytes = ReadFile(folder / "z64.zip");
  const std::size_t at = CentralHeaderOf(bytes, "assets/a.bytes");
  ASSERT_NE(at, std::string::npos);
  Runtime::MemoryStream stream(bytes);
  // TryReadBlock reads from the current position and does not search for a header, so the stream
  // is moved to it first.
  stream.SetPosition(static_cast<std::int64_t>(at));
  ZipArchive::ZipReader reader(&stream);
  Header header;
  ASSERT_TRUE(Header::TryReadBlock(reader, header));
  EXPECT_EQ(header.uncompressedSize, 11);
  EXPECT_EQ(header.compressedSize, 11);
  // The archive's single entry starts at its first byte.
  EXPECT_EQ(header.relativeOffsetOfLocalHeader, 0);
}

}  // namespace
