// Finding the end of the central directory and reading the small ZIP records.
#include "package/ZipArchive.h"

#include "package/ZipReader.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Stream.h"

#include <array>
#include <exception>

namespace Core {
namespace {

constexpr std::uint64_t kSignedLimit = std::uint64_t{1} << 63;  // values from here on do not fit a signed 64-bit field
constexpr int kWindow = 32;                                      // bytes per step of the backward search

void Skip(Runtime::Stream& stream, std::int64_t count) { stream.Seek(count, Runtime::SeekOrigin::Current); }

}  // namespace

bool ZipArchive::ZipEndOfDirectoryBlock::TryReadBlock(ZipReader& reader, ZipEndOfDirectoryBlock& block) {
  if (reader.ReadUInt32() != signatureConstant) return false;
  block.numberOfThisDisk = reader.ReadUInt16();
  block.numberOfTheDiskWithTheStartOfTheCentralDirectory = reader.ReadUInt16();
  block.numberOfEntriesInTheDirectoryOnThisDisk = reader.ReadUInt16();
  block.numberOfEntriesInTheDirectory = reader.ReadUInt16();
  Skip(*reader.BaseStream, 4);  // size of the central directory
  block.offsetOfStartOfDirectoryWithRespectToTheStartingDiskNumber = reader.ReadUInt32();
  const std::uint16_t commentLength = reader.ReadUInt16();
  Skip(*reader.BaseStream, commentLength);
  return true;
}

bool ZipArchive::Zip64EndOfDirectoryLocator::TryReadBlock(ZipReader& reader, Zip64EndOfDirectoryLocator& locator) {
  if (reader.ReadUInt32() != signatureConstant) return false;
  Skip(*reader.BaseStream, 4);  // disk with the Zip64 record
  locator.offsetOfZip64EOCD = reader.ReadUInt64();
  Skip(*reader.BaseStream, 4);  // total number of disks
  return true;
}

bool ZipArchive::Zip64EndOfDirectoryRecord::TryReadBlock(ZipReader& reader, Zip64EndOfDirectoryRecord& record) {
  if (reader.ReadUInt32() != signatureConstant) return false;
  Skip(*reader.BaseStream, 20);  // record size, versions, this disk, disk of the directory's start
  record.numberOfEntriesOnThisDisk = reader.ReadUInt64();
  record.numberOfEntriesTotal = reader.ReadUInt64();
  Skip(*reader.BaseStream, 8);  // size of the central directory
  record.offsetOfDirectory = reader.ReadUInt64();
  return true;
}

bool ZipArchive::ZipLocalFileHeader::TrySkipBlock(ZipReader& reader) {
  Runtime::Stream& stream = *reader.BaseStream;
  const std::int64_t length = stream.Length();
  // A header that would start past the end is no header: not an end-of-stream failure.
  if (length - stream.Position() < 4) return false;
  if (reader.ReadUInt32() != signatureConstant) return false;
  // The 22 skipped bytes and the two lengths after them.
  if (length < stream.Position() + 26) return false;
  Skip(stream, 22);  // versions, flags, method, time, date, CRC-32, both sizes
  const std::uint16_t nameLength = reader.ReadUInt16();
  const std::uint16_t extraLength = reader.ReadUInt16();
  if (length < stream.Position() + nameLength + extraLength) return false;
  Skip(stream, nameLength + extraLength);
  return true;
}

bool ZipArchive::ZipGenericExtraField::TryReadBlock(ZipReader& reader, std::int64_t endExtraField,
                                                    ZipGenericExtraField& field) {
  Runtime::Stream& stream = *reader.BaseStream;
  if (endExtraField - stream.Position() < 4) return false;
  field.tag = reader.ReadUInt16();
  field.size = reader.ReadUInt16();
  if (endExtraField - stream.Position() < field.size) return false;
  field.data.resize(field.size);
  reader.ReadBytes(field.data);
  return true;
}

ZipArchive::Zip64ExtraField ZipArchive::Zip64ExtraField::GetJustZip64Block(ZipReader& reader, bool readUncompressedSize,
                                                                            bool readCompressedSize,
                                                                            bool readLocalHeaderOffset,
                                                                            bool readStartDiskNumber) {
  Zip64ExtraField result;
  int expected = 0;
  if (readUncompressedSize) expected += 8;
  if (readCompressedSize) expected += 8;
  if (readLocalHeaderOffset) expected += 8;
  if (readStartDiskNumber) expected += 4;

  const std::int64_t end = reader.BaseStream->Length();
  ZipGenericExtraField block;
  while (ZipGenericExtraField::TryReadBlock(reader, end, block)) {
    if (block.tag != 1 || block.size != expected) continue;
    result.size = block.size;
    std::size_t at = 0;
    if (readUncompressedSize) {
      result.uncompressedSize = ZipReader::ReadInt64(block.data, at);
      at += 8;
      if (result.uncompressedSize < 0) throw Runtime::IOException("FieldTooBigUncompressedSize");
    }
    if (readCompressedSize) {
      result.compressedSize = ZipReader::ReadInt64(block.data, at);
      at += 8;
      if (result.compressedSize < 0) throw Runtime::IOException("FieldTooBigCompressedSize");
    }
    if (readLocalHeaderOffset) {
      result.localHeaderOffset = ZipReader::ReadInt64(block.data, at);
      if (result.localHeaderOffset < 0) throw Runtime::IOException("FieldTooBigLocalHeaderOffset");
    }
    break;
  }
  return result;
}

bool ZipArchive::SeekEndOfSignature(Runtime::Stream& stream, std::uint32_t signature) {
  std::array<std::uint8_t, kWindow> window{};
  std::uint32_t accumulator = 0;
  bool last = false;
  while (!last) {
    const std::int64_t position = stream.Position();
    int count = kWindow;
    if (position >= kWindow) {
      stream.Seek(-kWindow, Runtime::SeekOrigin::Current);
      ZipReader(&stream).ReadBytes(window);
      stream.Seek(-kWindow, Runtime::SeekOrigin::Current);
    } else {
      count = static_cast<int>(position);
      stream.Seek(0, Runtime::SeekOrigin::Begin);
      ZipReader(&stream).ReadBytes(std::span<std::uint8_t>(window.data(), static_cast<std::size_t>(count)));
      stream.Seek(0, Runtime::SeekOrigin::Begin);
      last = true;
    }
    for (int i = count - 1; i >= 0; --i) {
      accumulator = (accumulator << 8) | window[static_cast<std::size_t>(i)];
      if (accumulator == signature) {
        stream.Seek(i, Runtime::SeekOrigin::Current);
        return true;
      }
    }
  }
  return false;
}

void ZipArchive::ReadEndOfDirectory(Runtime::Stream& stream, ZipReader& reader, std::int64_t& expectedNumberOfEntries,
                                    std::int64_t& directoryStart) {
  try {
    stream.Seek(-ZipEndOfDirectoryBlock::sizeOfBlockWithoutSignature, Runtime::SeekOrigin::End);
    if (!SeekEndOfSignature(stream, ZipEndOfDirectoryBlock::signatureConstant)) {
      throw Runtime::IOException("SignatureConstant");
    }
    const std::int64_t recordStart = stream.Position();
    ZipEndOfDirectoryBlock block;
    ZipEndOfDirectoryBlock::TryReadBlock(reader, block);

    if (block.numberOfThisDisk != block.numberOfTheDiskWithTheStartOfTheCentralDirectory) {
      throw Runtime::IOException("SplitSpanned");
    }
    directoryStart = block.offsetOfStartOfDirectoryWithRespectToTheStartingDiskNumber;
    if (block.numberOfEntriesInTheDirectory != block.numberOfEntriesInTheDirectoryOnThisDisk) {
      throw Runtime::IOException("SplitSpanned");
    }
    expectedNumberOfEntries = block.numberOfEntriesInTheDirectory;

    if (block.numberOfThisDisk == MASK16BIT || block.offsetOfStartOfDirectoryWithRespectToTheStartingDiskNumber == MASK32BIT ||
        block.numberOfEntriesInTheDirectory == MASK16BIT) {
      stream.Seek(recordStart - Zip64EndOfDirectoryLocator::sizeOfBlockWithoutSignature, Runtime::SeekOrigin::Begin);
      if (SeekEndOfSignature(stream, Zip64EndOfDirectoryLocator::signatureConstant)) {
        Zip64EndOfDirectoryLocator locator;
        Zip64EndOfDirectoryLocator::TryReadBlock(reader, locator);
        if (locator.offsetOfZip64EOCD >= kSignedLimit) throw Runtime::IOException("FieldTooBigOffsetToZip64EOCD");
        stream.Seek(static_cast<std::int64_t>(locator.offsetOfZip64EOCD), Runtime::SeekOrigin::Begin);
        Zip64EndOfDirectoryRecord record;
        if (!Zip64EndOfDirectoryRecord::TryReadBlock(reader, record)) {
          throw Runtime::IOException("Zip64EOCDNotWhereExpected");
        }
        if (record.numberOfEntriesTotal >= kSignedLimit) throw Runtime::IOException("FieldTooBigNumEntries");
        if (record.offsetOfDirectory >= kSignedLimit) throw Runtime::IOException("FieldTooBigOffsetToCD");
        if (record.numberOfEntriesTotal != record.numberOfEntriesOnThisDisk) throw Runtime::IOException("SplitSpanned");
        expectedNumberOfEntries = static_cast<std::int64_t>(record.numberOfEntriesTotal);
        directoryStart = static_cast<std::int64_t>(record.offsetOfDirectory);
      }
    }
    if (directoryStart > stream.Length()) throw Runtime::IOException("FieldTooBigOffsetToCD");
  } catch (const std::exception&) {
    throw Runtime::IOException("CDCorrupt", std::current_exception());
  }
}

}  // namespace Core
