// A read-only window onto part of another stream, for reading one central header's extra field.
#pragma once

#include "package/ZipArchive.h"

#include "platform/runtime/Stream.h"

#include <cstdint>
#include <span>

namespace Core {

// Positions are relative to the window's start; reads stop at the window's end and re-seek the other
// stream when someone else moved it. Seeking before the window's start is refused
// (ArgumentOutOfRangeException), past its end allowed (reads then return 0). SetLength, Write and Flush
// raise NotSupportedException. Does not own the other stream: disposal only drops the reference.
class ZipArchive::ReadOnlyStream : public Runtime::Stream {
 public:
  // `stream` is not owned and must outlive the window.
  ReadOnlyStream(Runtime::Stream* stream, std::int64_t offset, std::int64_t length);
  ~ReadOnlyStream() override;

  // Re-targets the window; the position goes to its start.
  void Reset(Runtime::Stream* stream, std::int64_t offset, std::int64_t length);

  bool CanRead() const override;
  bool CanSeek() const override;
  bool CanWrite() const override { return false; }

  std::int64_t Length() const override;
  std::int64_t Position() const override;
  void SetPosition(std::int64_t value) override;
  // From the beginning: window start + offset; from the current position: the window's position +
  // offset; from the end: window end + offset. Returns the new absolute position in the other stream.
  std::int64_t Seek(std::int64_t offset, Runtime::SeekOrigin origin) override;
  void SetLength(std::int64_t length) override;

  int Read(std::span<std::uint8_t> buffer) override;
  void Write(std::span<const std::uint8_t> buffer) override;
  void Flush() override;

  // The absolute position in the other stream.
  std::int64_t RealPosition() const;

 protected:
  void DisposeCore() override { stream = nullptr; }

 private:
  Runtime::Stream* Other() const;
  // Moves to the absolute position `target` (within [offset, ...)).
  std::int64_t MoveTo(std::int64_t target);

  Runtime::Stream* stream;  // not owned; the other stream; null after disposal
  std::int64_t offset;      // absolute start of the window in the other stream
  std::int64_t length;      // bytes in the window
  std::int64_t position;    // absolute position in the other stream, >= offset
};

}  // namespace Core
