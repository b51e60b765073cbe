// The ZIP structure reader: the end of the central directory, the Zip64 records and the small on-disk records.
#pragma once

#include <cstdint>
#include <vector>

namespace Runtime {
class Stream;
}

namespace Core {

// Reads a ZIP archive's structure far enough to index it: it finds the end of the central directory
// (following the Zip64 locator when the classic fields overflow), reads central headers with their
// Zip64 extended-information field and skips local headers. It never reads or inflates entry data.
// Integers are little-endian. Failures are Runtime::IOExceptions with fixed one-word messages; reads past
// the end of the stream raise Runtime::EndOfStreamException (an IOException). Not thread-safe.
class ZipArchive {
 public:
  class ZipReader;               // package/ZipReader.h
  class ReadOnlyStream;          // package/ReadOnlyStream.h
  class ZipDirectoryFileHeader;  // package/ZipDirectoryFileHeader.h

  // Values that mark a classic field as overflowed into Zip64.
  static constexpr std::uint32_t MASK16BIT = 0xFFFF;
  static constexpr std::uint32_t MASK32BIT = 0xFFFFFFFF;

  // End of central directory record ("PK\5\6").
  struct ZipEndOfDirectoryBlock {
    static constexpr std::uint32_t signatureConstant = 0x06054B50;
    static constexpr int sizeOfBlockWithoutSignature = 18;

    std::uint16_t numberOfThisDisk = 0;
    std::uint16_t numberOfTheDiskWithTheStartOfTheCentralDirectory = 0;
    std::uint16_t numberOfEntriesInTheDirectoryOnThisDisk = 0;
    std::uint16_t numberOfEntriesInTheDirectory = 0;
    std::uint32_t offsetOfStartOfDirectoryWithRespectToTheStartingDiskNumber = 0;

    // Reads the record at the reader's position (the comment is skipped); false when the signature does
    // not match.
    static bool TryReadBlock(ZipReader& reader, ZipEndOfDirectoryBlock& block);
  };

  // Zip64 end of central directory locator ("PK\6\7").
  struct Zip64EndOfDirectoryLocator {
    static constexpr std::uint32_t signatureConstant = 0x07064B50;
    static constexpr int sizeOfBlockWithoutSignature = 16;

    std::uint64_t offsetOfZip64EOCD = 0;

    static bool TryReadBlock(ZipReader& reader, Zip64EndOfDirectoryLocator& locator);
  };

  // Zip64 end of central directory record ("PK\6\6").
  struct Zip64EndOfDirectoryRecord {
    static constexpr std::uint32_t signatureConstant = 0x06064B50;

    std::uint64_t numberOfEntriesOnThisDisk = 0;
    std::uint64_t numberOfEntriesTotal = 0;
    std::uint64_t offsetOfDirectory = 0;

    static bool TryReadBlock(ZipReader& reader, Zip64EndOfDirectoryRecord& record);
  };

  // Local file header ("PK\3\4"): only skipped, to reach the entry's data.
  struct ZipLocalFileHeader {
    static constexpr std::uint32_t signatureConstant = 0x04034B50;

    // On success the position is at the entry's data. False when the signature does not match or the
    // header (with its own name and extra field, which may differ from the central header's) runs past
    // the end of the stream.
    static bool TrySkipBlock(ZipReader& reader);
  };

  // One block of an extra field: tag, size, data.
  struct ZipGenericExtraField {
    std::uint16_t tag = 0;
    std::uint16_t size = 0;
    std::vector<std::uint8_t> data;  // `size` bytes (the vector's capacity is reused between reads)

    // Reads the block at the reader's position; false when fewer than 4 bytes, or fewer than `size` data
    // bytes, remain before `endExtraField` (a position of the reader's stream).
    static bool TryReadBlock(ZipReader& reader, std::int64_t endExtraField, ZipGenericExtraField& field);
  };

  // The Zip64 extended-information block (tag 1) of a central header.
  struct Zip64ExtraField {
    std::uint16_t size = 0;
    std::int64_t uncompressedSize = -1;    // -1: absent
    std::int64_t compressedSize = -1;      // -1: absent
    std::int64_t localHeaderOffset = -1;   // -1: absent

    // Reads the blocks of one extra field (the reader's stream is a window onto it) and takes the first
    // of tag 1 whose size is 8 per 64-bit field asked for plus 4 for the disk number. Other blocks are
    // passed over; when none matches all values are -1. A value read that is negative raises IOException
    // "FieldTooBigUncompressedSize", "FieldTooBigCompressedSize" or "FieldTooBigLocalHeaderOffset".
    static Zip64ExtraField GetJustZip64Block(ZipReader& reader, bool readUncompressedSize, bool readCompressedSize,
                                             bool readLocalHeaderOffset, bool readStartDiskNumber);
  };

  // Locates and validates the end of the central directory of a readable, seekable stream: gives the
  // expected number of entries and the directory's start. Every failure, of the checks or of the stream,
  // is raised as IOException "CDCorrupt" carrying the failure as its inner exception ("SignatureConstant",
  // "SplitSpanned", "FieldTooBigOffsetToZip64EOCD", "Zip64EOCDNotWhereExpected", "FieldTooBigNumEntries",
  // "FieldTooBigOffsetToCD"). The stream's position afterwards is unspecified.
  static void ReadEndOfDirectory(Runtime::Stream& stream, ZipReader& reader, std::int64_t& expectedNumberOfEntries,
                                 std::int64_t& directoryStart);

  // Searches backwards from the stream's position, with no distance limit; on success the stream stands
  // on the signature's first byte. O(distance searched), in windows of 32 bytes.
  static bool SeekEndOfSignature(Runtime::Stream& stream, std::uint32_t signature);
};

}  // namespace Core
