// The read-only, seekable stream returned for every game file, undoing the head scramble while read.
#pragma once

#include "platform/runtime/Stream.h"

#include <cstdint>
#include <span>

namespace Core {

// Base of the two kinds of game-file stream: an archive entry (BundleStreamEntry) and a loose file
// (BundleStreamFile). Positions run from 0 to the file's length; seeking past the end is allowed (reads
// there return 0), before the start is refused with ArgumentOutOfRangeException and leaves the position
// as it was. With `encrypted` set, the bytes at file positions below HeadSize are descrambled as they are
// read (CustomEncryption::Shift keyed by position + length), whatever the read sizes; later bytes are
// returned as stored. Flush, SetLength and Write raise NotImplementedException. After Close every use
// raises ObjectDisposedException. One reader at a time per stream.
class BundleStream : public Runtime::Stream {
 public:
  // Bytes at the head of a scrambled file.
  static constexpr std::int64_t HeadSize = 2020;

  bool CanRead() const override { return !IsDisposed(); }
  bool CanSeek() const override { return !IsDisposed(); }
  bool CanWrite() const override { return false; }

  std::int64_t Length() const override;
  std::int64_t Position() const override;
  void SetPosition(std::int64_t value) override;
  std::int64_t Seek(std::int64_t offset, Runtime::SeekOrigin origin) override;

  // "Stream::Flush not supported yet. :( " and the like.
  void Flush() override;
  void SetLength(std::int64_t value) override;
  void Write(std::span<const std::uint8_t> buffer) override;

  bool IsEncrypted() const noexcept { return encrypted; }

 protected:
  BundleStream(std::int64_t length, bool encrypted) : length(length), encrypted(encrypted) {}

  // Undoes the head scramble on `bytes`, read at file position `start`.
  void Descramble(std::span<std::uint8_t> bytes, std::int64_t start) const;

  std::int64_t length;    // the file's length in bytes
  std::int64_t position = 0;  // 0; the read position, from 0; may lie past the end
  bool encrypted;         // undo the head scramble while reading
};

}  // namespace Core
