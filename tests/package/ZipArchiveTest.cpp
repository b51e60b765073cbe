// The end-of-central-directory search and the small records, on archives written by Python and Info-ZIP.
#include "package/ZipArchive.h"

#include "package/ZipReader.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MemoryStream.h"
#include "tests/package/PackageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace PackageFixtures;
using Core::ZipArchive;
using Runtime::MemoryStream;

// Writes the archives of these tests with Python's zipfile and Info-ZIP's zip, and beside each one a
// ".dir" file with Python's own reading of its directory's start and entry count.
constexpr const char* kWriter = R"PY(
import sys, zipfile, os
def note(path):
    with zipfile.ZipFile(path) as z:
        open(path + '.dir', 'w').write('%d %d' % (z.start_dir, len(z.infolist())))
with zipfile.ZipFile('empty.zip', 'w') as z:
    pass
note('empty.zip')
with zipfile.ZipFile('comment.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('assets/a.bytes', b'alpha' * 10)
    z.writestr('assets/b.bytes', b'beta' * 10)
    z.comment = bytes((i * 7) % 251 for i in range(1000))
note('comment.zip')
os.makedirs('tree/assets/bin', exist_ok=True)
open('tree/assets/a.bytes', 'wb').write(b'hello zip64')
open('tree/assets/bin/b', 'wb').write(b'x')
)PY";

class ZipArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestFolder();
    RunPython(folder_, kWriter);
    ASSERT_EQ(RunCommand(folder_ / "tree", "zip -q -0 -fz -r ../zip64.zip assets"), 0) << "Info-ZIP zip is needed";
    RunPython(folder_, "import zipfile\nz=zipfile.ZipFile('zip64.zip')\nopen('zip64.zip.dir','w').write('%d %d' % (z.start_dir, len(z.infolist())))\n");
  }

  Bytes Archive(const std::string& name) { return ReadFile(folder_ / name); }

  // Python's reading of the archive: directory start and entry count.
  std::pair<std::int64_t, std::int64_t> PythonDirectory(const std::string& name) {
    std::ifstream file(folder_ / (name + ".dir"));
    std::int64_t start = -1, count = -1;
    file >> start >> count;
    return {start, count};
  }

  fs::path folder_;
};

struct EndResult {
  std::int64_t entries = -1;
  std::int64_t start = -1;
};

EndResult ReadEnd(const Bytes& bytes) {
  MemoryStream stream(bytes);
  ZipArchive::ZipReader reader(&stream);
  EndResult result;
  ZipArchive::ReadEndOfDirectory(stream, reader, result.entries, result.start);
  return result;
}

// The inner failure's text of a "CDCorrupt", or a note that something else was raised.
std::string CorruptReason(const Bytes& bytes) {
  try {
    ReadEnd(bytes);
  } catch (const Runtime::IOException& e) {
    if (std::string(e.what()) != "CDCorrupt") return std::string("not CDCorrupt: ") + e.what();
    return e.InnerMessage();
  } catch (const std::exception& e) {
    return std::string("not an IOException: ") + e.what();
  }
  return "no failure";
}

TEST_F(ZipArchiveTest, FindsTheEndRecordOfIndependentWriters) {
  for (const std::string name : {"empty.zip", "comment.zip", "zip64.zip"}) {
    SCOPED_TRACE(name);
    const Bytes bytes = Archive(name);
    const auto [start, count] = PythonDirectory(name);
    const EndResult end = ReadEnd(bytes);
    EXPECT_EQ(end.entries, count);
    EXPECT_EQ(end.start, start);
  }
  // The empty archive is the end record alone, at the very start of a 22-byte file.
  EXPECT_EQ(Archive("empty.zip").size(), 22u);
}

TEST_F(ZipArchiveTest, Zip64LocatorIsFollowedWhenTheClassicOffsetOverflows) {
  const Bytes bytes = Archive("zip64.zip");
  const std::size_t end = LastSignature(bytes, ZipArchive::ZipEndOfDirectoryBlock::signatureConstant);
  ASSERT_NE(end, std::string::npos);
  // Info-ZIP's -fz writes 0xFFFFFFFF in the classic record and the real offset in the Zip64 record.
  ASSERT_EQ(bytes[end + 16] & bytes[end + 17] & bytes[end + 18] & bytes[end + 19], 0xFF);
  EXPECT_EQ(ReadEnd(bytes).start, PythonDirectory("zip64.zip").first);
}

TEST_F(ZipArchiveTest, DamagedEndRecordsFailAsCDCorruptWithTheReason) {
  const Bytes plain = Archive("comment.zip");
  const Bytes zip64 = Archive("zip64.zip");
  const std::size_t end = LastSignature(plain, ZipArchive::ZipEndOfDirectoryBlock::signatureConstant);
  const std::size_t locator = LastSignature(zip64, ZipArchive::Zip64EndOfDirectoryLocator::signatureConstant);
  const std::size_t record = LastSignature(zip64, ZipArchive::Zip64EndOfDirectoryRecord::signatureConstant);
  ASSERT_NE(end, std::string::npos);
  ASSERT_NE(locator, std::string::npos);
  ASSERT_NE(record, std::string::npos);

  struct Case {
    const char* what;
    Bytes bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"no end record", Pattern(300), "SignatureConstant"});
  {
    Bytes bytes = plain;
    Put16(bytes, end + 4, 1);  // this disk 1, directory on disk 0
    cases.push_back({"disk numbers differ", bytes, "SplitSpanned"});
  }
  {
    Bytes bytes = plain;
    Put16(bytes, end + 8, 1);  // entries on this disk differ from the total
    cases.push_back({"entry counts differ", bytes, "SplitSpanned"});
  }
  {
    Bytes bytes = plain;
    Put32(bytes, end + 16, 0xFFFFFFFF);  // overflowed offset, but there is no locator
    cases.push_back({"overflowed offset without locator", bytes, "FieldTooBigOffsetToCD"});
  }
  {
    Bytes bytes = zip64;
    Put64(bytes, locator + 8, std::uint64_t{1} << 63);
    cases.push_back({"locator offset too big", bytes, "FieldTooBigOffsetToZip64EOCD"});
  }
  {
    Bytes bytes = zip64;
    Put64(bytes, locator + 8, record - 1);
    cases.push_back({"locator points beside the record", bytes, "Zip64EOCDNotWhereExpected"});
  }
  {
    Bytes bytes = zip64;
    Put64(bytes, record + 24, std::uint64_t{1} << 63);
    Put64(bytes, record + 32, std::uint64_t{1} << 63);
    cases.push_back({"entry count too big", bytes, "FieldTooBigNumEntries"});
  }
  {
    Bytes bytes = zip64;
    Put64(bytes, record + 48, std::uint64_t{1} << 63);
    cases.push_back({"directory offset too big", bytes, "FieldTooBigOffsetToCD"});
  }
  {
    Bytes bytes = zip64;
    Put64(bytes, record + 48, bytes.size() + 1);
    cases.push_back({"directory beyond the end", bytes, "FieldTooBigOffsetToCD"});
  }
  {
    Bytes bytes = zip64;
    Put64(bytes, record + 24, 1);
    cases.push_back({"Zip64 counts differ", bytes, "SplitSpanned"});
  }
  for (const Case& item : cases) {
    EXPECT_EQ(CorruptReason(item.bytes), item.reason) << item.what;
  }
}

TEST(ZipArchiveEndTest, StreamsShorterThanTheEndRecordFailAsCDCorrupt) {
  for (std::size_t size : {0u, 4u, 17u, 21u}) {
    SCOPED_TRACE(size);
    Bytes bytes(size, 0);
    if (size >= 4) Put32(bytes, 0, ZipArchive::ZipEndOfDirectoryBlock::signatureConstant);
    EXPECT_THROW(
        {
          try {
            ReadEnd(bytes);
          } catch (const Runtime::IOException& e) {
            EXPECT_STREQ(e.what(), "CDCorrupt");
            throw;
          }
        },
        Runtime::IOException);
  }
}

TEST(ZipArchiveSearchTest, SignatureIsFoundAcrossWindowBoundariesAndOnlyBeforeThePosition) {
  constexpr std::uint32_t kSignature = 0x06054B50;
  for (std::size_t at : {0u, 1u, 28u, 29u, 30u, 31u, 32u, 33u, 60u, 61u, 64u, 96u}) {
    SCOPED_TRACE(at);
    Bytes bytes(100, 0);
    Put32(bytes, at, kSignature);
    MemoryStream stream(bytes);
    stream.Seek(0, Runtime::SeekOrigin::End);
    ASSERT_TRUE(ZipArchive::SeekEndOfSignature(stream, kSignature));
    EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(at));
  }
  // The last occurrence before the position wins; bytes at or after it are not looked at.
  Bytes bytes(100, 0);
  Put32(bytes, 10, kSignature);
  Put32(bytes, 50, kSignature);
  Put32(bytes, 90, kSignature);
  MemoryStream stream(bytes);
  stream.SetPosition(93);  // the third signature is cut by the position
  ASSERT_TRUE(ZipArchive::SeekEndOfSignature(stream, kSignature));
  EXPECT_EQ(stream.Position(), 50);
  stream.SetPosition(13);
  EXPECT_FALSE(ZipArchive::SeekEndOfSignature(stream, kSignature));
}

TEST(ZipLocalFileHeaderTest, SkipLandsOnTheDataOrRefusesABadHeader) {
  // A local header with a name of 3 bytes and an extra field of 5, followed by the data "DATA".
  Bytes header(30, 0);
  Put32(header, 0, ZipArchive::ZipLocalFileHeader::signatureConstant);
  Put16(header, 26, 3);
  Put16(header, 28, 5);
  Bytes bytes = header;
  for (char c : std::string("abc12345DATA")) bytes.push_back(static_cast<std::uint8_t>(c));
  {
    MemoryStream stream(bytes);
    ZipArchive::ZipReader reader(&stream);
    ASSERT_TRUE(ZipArchive::ZipLocalFileHeader::TrySkipBlock(reader));
    EXPECT_EQ(stream.Position(), 38);
  }
  {
    Bytes wrong = bytes;
    wrong[2] = 1;  // "PK\1\4"
    MemoryStream stream(wrong);
    ZipArchive::ZipReader reader(&stream);
    EXPECT_FALSE(ZipArchive::ZipLocalFileHeader::TrySkipBlock(reader));
  }
  // Cut inside the fixed part, inside the name and extra field, and before the signature's end.
  for (std::size_t size : {2u, 20u, 33u}) {
    SCOPED_TRACE(size);
    MemoryStream stream(std::span<const std::uint8_t>(bytes.data(), size));
    ZipArchive::ZipReader reader(&stream);
    EXPECT_FALSE(ZipArchive::ZipLocalFileHeader::TrySkipBlock(reader));
  }
}

}  // namespace
