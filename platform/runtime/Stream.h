// The run time's abstract byte stream: 64-bit positions, optional read/seek/write, close-once semantics.
#pragma once

#include <cstdint>
#include <span>

namespace Runtime {

enum class SeekOrigin { Begin, Current, End };

// Base of every stream. An operation the stream cannot do throws NotSupportedException; any use after
// Close throws ObjectDisposedException (CanRead/CanSeek/CanWrite then answer false). Not thread-safe.
// A derived class that holds resources calls Close() from its own destructor: the base destructor cannot
// reach the derived release.
class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual ~Stream() = default;

  virtual bool CanRead() const = 0;
  virtual bool CanSeek() const = 0;
  virtual bool CanWrite() const = 0;

  // Seekable streams only.
  virtual std::int64_t Length() const = 0;
  virtual std::int64_t Position() const = 0;
  // A negative position throws ArgumentOutOfRangeException; past the end is allowed.
  virtual void SetPosition(std::int64_t position) = 0;
  // Returns the new position; a target before the start throws ArgumentOutOfRangeException.
  virtual std::int64_t Seek(std::int64_t offset, SeekOrigin origin) = 0;
  virtual void SetLength(std::int64_t length) = 0;

  // Reads up to buffer.size() bytes (at most INT32_MAX) at the position; returns the count, 0 at the end.
  virtual int Read(std::span<std::uint8_t> buffer) = 0;
  // The next byte, or -1 at the end. The default reads one byte through Read.
  virtual int ReadByte();
  // Writes all of `buffer` at the position.
  virtual void Write(std::span<const std::uint8_t> buffer) = 0;
  // The default writes one byte through Write.
  virtual void WriteByte(std::uint8_t value);
  // Pushes buffered data to the underlying device.
  virtual void Flush() = 0;

  // Releases the stream; the first call runs DisposeCore, later calls do nothing.
  void Close();
  void Dispose() { Close(); }

  // Reads from the position to the end and writes everything to `destination`, `bufferSize` bytes at a
  // time (must be positive).
  void CopyTo(Stream& destination, int bufferSize = 81920);

 protected:
  // Runs once, from the first Close; the stream already counts as closed while it runs.
  virtual void DisposeCore() {}
  bool IsDisposed() const noexcept { return disposed_; }
  // Throws ObjectDisposedException once closed.
  void ThrowIfDisposed() const;

 private:
  bool disposed_ = false;  // false until the first Close
};

}  // namespace Runtime
