// One central directory file header, read into a record that is reused for every header of a walk.
#pragma once

#include "package/ReadOnlyStream.h"
#include "package/ZipArchive.h"
#include "package/ZipReader.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Core {

// Sizes and the local header offset are the Zip64 values where the classic fields overflowed.
class ZipArchive::ZipDirectoryFileHeader {
 public:
  static constexpr std::uint32_t signatureConstant = 0x02014B50;
  static constexpr std::uint16_t encryptedFlag = 0x0001;  // general purpose bit 0: the data is encrypted

  ZipDirectoryFileHeader();

  // Reads the central header at the reader's position into `header`. False, with the position 4 bytes
  // further, when the signature does not match; on success the position is at the next header. Asks the
  // extra field for its Zip64 block only when a classic field overflowed. IOExceptions of the Zip64 block
  // and EndOfStreamException pass to the caller.
  static bool TryReadBlock(ZipReader& reader, ZipDirectoryFileHeader& header);

  // The name's bytes: the first filenameLength bytes of `filename`.
  std::string_view FileName() const noexcept {
    return {reinterpret_cast<const char*>(filename.data()), filenameLength};
  }
  bool IsEncrypted() const noexcept { return (generalPurposeBitFlag & encryptedFlag) != 0; }

  std::uint16_t generalPurposeBitFlag = 0;      // 0; general purpose bits (bit 0: encrypted)
  std::uint16_t compressionMethod = 0;          // 0; 0 stored, 8 deflated, ...
  std::int64_t compressedSize = 0;              // 0; after Zip64 resolution
  std::int64_t uncompressedSize = 0;            // 0; after Zip64 resolution
  std::uint16_t filenameLength = 0;             // 0
  std::uint16_t extraFieldLength = 0;           // 0
  std::uint16_t fileCommentLength = 0;          // 0
  std::int64_t relativeOffsetOfLocalHeader = 0; // 0; after Zip64 resolution
  std::vector<std::uint8_t> filename;           // 64 bytes at first; replaced by one of exactly the
                                                // name's length when a longer name comes
  std::unique_ptr<ReadOnlyStream> readOnlyStream;  // null until first needed; the extra field's window
  std::unique_ptr<ZipReader> zipReader;            // null until first needed; reads the window
};

}  // namespace Core
