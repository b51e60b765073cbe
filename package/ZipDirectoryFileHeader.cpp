// Reading central directory file headers.
#include "package/ZipDirectoryFileHeader.h"

#include "platform/runtime/Stream.h"

namespace Core {

ZipArchive::ZipDirectoryFileHeader::ZipDirectoryFileHeader() : filename(64) {}

bool ZipArchive::ZipDirectoryFileHeader::TryReadBlock(ZipReader& reader, ZipDirectoryFileHeader& header) {
  Runtime::Stream& stream = *reader.BaseStream;
  if (reader.ReadUInt32() != signatureConstant) return false;
  stream.Seek(4, Runtime::SeekOrigin::Current);  // versions made by and needed
  header.generalPurposeBitFlag = reader.ReadUInt16();
  header.compressionMethod = reader.ReadUInt16();
  stream.Seek(8, Runtime::SeekOrigin::Current);  // time, date, CRC-32
  const std::uint32_t compressed32 = reader.ReadUInt32();
  const std::uint32_t uncompressed32 = reader.ReadUInt32();
  header.filenameLength = reader.ReadUInt16();
  header.extraFieldLength = reader.ReadUInt16();
  header.fileCommentLength = reader.ReadUInt16();
  const std::uint16_t diskStart16 = reader.ReadUInt16();
  stream.Seek(6, Runtime::SeekOrigin::Current);  // internal and external attributes
  const std::uint32_t offset32 = reader.ReadUInt32();

  if (header.filename.size() < header.filenameLength) header.filename.assign(header.filenameLength, 0);
  reader.ReadBytes(std::span<std::uint8_t>(header.filename.data(), header.filenameLength));
  const std::int64_t extraStart = stream.Position();

  const bool uncompressedOverflow = uncompressed32 == MASK32BIT;
  const bool compressedOverflow = compressed32 == MASK32BIT;
  const bool offsetOverflow = offset32 == MASK32BIT;
  const bool diskOverflow = diskStart16 == MASK16BIT;
  Zip64ExtraField zip64;
  // With no classic field overflowed no value is asked for, and the walk of the extra field could only
  // give -1 for all three: it is skipped.
  if (uncompressedOverflow || compressedOverflow || offsetOverflow || diskOverflow) {
    if (!header.readOnlyStream) {
      header.readOnlyStream = std::make_unique<ReadOnlyStream>(&stream, extraStart, header.extraFieldLength);
    } else {
      header.readOnlyStream->Reset(&stream, extraStart, header.extraFieldLength);
    }
    if (!header.zipReader) header.zipReader = std::make_unique<ZipReader>(header.readOnlyStream.get());
    zip64 = Zip64ExtraField::GetJustZip64Block(*header.zipReader, uncompressedOverflow, compressedOverflow,
                                               offsetOverflow, diskOverflow);
  }
  stream.Seek(extraStart + header.extraFieldLength + header.fileCommentLength, Runtime::SeekOrigin::Begin);

  header.uncompressedSize = zip64.uncompressedSize >= 0 ? zip64.uncompressedSize : uncompressed32;
  header.compressedSize = zip64.compressedSize >= 0 ? zip64.compressedSize : compressed32;
  header.relativeOffsetOfLocalHeader = zip64.localHeaderOffset >= 0 ? zip64.localHeaderOffset : offset32;
  return true;
}

}  // namespace Core
