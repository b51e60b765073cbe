// The run time's stream over an open file: 64-bit positions, buffered small reads, writes straight through.
#pragma once

#include "platform/runtime/Stream.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Runtime {

// How Open finds or makes the file.
enum class FileMode {
  CreateNew,     // a new file; IOException when it exists
  Create,        // a new file, or the existing one emptied
  Open,          // the existing file; FileNotFoundException when missing
  OpenOrCreate,  // the existing file, or a new one
  Truncate,      // the existing file, emptied; FileNotFoundException when missing
  Append,        // the existing file or a new one, positioned at its end; write access only
};

enum class FileAccess { Read = 1, Write = 2, ReadWrite = 3 };

// Reads and writes are positional (pread/pwrite at the stream's own position), so several FileStreams
// over one file never disturb each other. Reads smaller than the buffer go through a 4 KiB buffer:
// a parser's many small reads cost one system call per buffer; a read of at least the buffer's size goes
// straight to the file. Seeking only moves the position, and the buffer is kept while the position stays
// inside it. Writes go straight to the file and drop the buffer; Flush has nothing to push. Length asks
// the file system each time (one fstat). Not thread-safe.
//
// Opening fails with ArgumentException for an empty path or a mode that needs write access without it,
// FileNotFoundException when the file (or a folder on its path) is missing and the mode needs it, and
// IOException otherwise, whose message is the system's error text and the path, for example
// "Too many open files : '/data/x'". Read and write failures are IOExceptions of the same form.
class FileStream : public Stream {
 public:
  static constexpr int BufferSize = 4096;

  FileStream(const std::string& path, FileMode mode, FileAccess access);
  // ReadWrite access, Write for Append.
  FileStream(const std::string& path, FileMode mode);
  ~FileStream() override;

  bool CanRead() const override;
  bool CanSeek() const override;
  bool CanWrite() const override;

  std::int64_t Length() const override;
  std::int64_t Position() const override;
  void SetPosition(std::int64_t position) override;
  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
  // Needs write access (NotSupportedException otherwise); a position past the new length stays where it is.
  void SetLength(std::int64_t length) override;

  // Needs read access; 0 at or past the end.
  int Read(std::span<std::uint8_t> buffer) override;
  // Needs write access.
  void Write(std::span<const std::uint8_t> buffer) override;
  void Flush() override;

  // The path the stream was opened with.
  const std::string& Name() const noexcept { return path_; }

 protected:
  void DisposeCore() override;

 private:
  // Reads straight from the file at `at` until `buffer` is full or the file ends; returns the count.
  std::size_t ReadAt(std::int64_t at, std::span<std::uint8_t> buffer) const;
  [[noreturn]] void ThrowLastError() const;

  std::string path_;                 // as given to the constructor
  int fd_ = -1;                      // -1; the open descriptor, closed by DisposeCore
  bool canRead_ = false;             // false; opened with read access
  bool canWrite_ = false;            // false; opened with write access
  std::int64_t position_ = 0;        // 0; next read/write offset, may lie past the end
  std::vector<std::uint8_t> buffer_; // empty until the first small read; BufferSize bytes then
  std::int64_t bufferStart_ = 0;     // 0; file offset of buffer_[0]
  std::size_t bufferCount_ = 0;      // 0; valid bytes in buffer_ (0: nothing buffered)
};

}  // namespace Runtime
