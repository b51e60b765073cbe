// The run time's file stream on POSIX descriptors.
#include "platform/runtime/FileStream.h"

#include "platform/runtime/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Runtime {
namespace {

// Turns stream calls into positional system calls on one descriptor. The constructor maps mode and
// access to open flags, opens the file, rejects folders and only then records what the stream may
// do. Read, Write and Seek share position_, which lives here and not in the kernel. Read serves
// what it can from buffer_ and fetches the rest through ReadAt, while Write and SetLength empty
// the buffer so that later reads fetch the changed file.
std::string ErrorText(int error, const std::string& path) { return std::string(std::strerror(error)) + " : '" + path + "'"; }

// Throws before anything is opened, so a bad combination can't create or empty a file. Create with
// Write, for example, gives O_CLOEXEC, O_WRONLY, O_CREAT and O_TRUNC.
int OpenFlags(FileMode mode, FileAccess access) {
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::Read: flags |= O_RDONLY; break;
    case FileAccess::Write: flags |= O_WRONLY; break;
    case FileAccess::ReadWrite: flags |= O_RDWR; break;
    default: throw ArgumentOutOfRangeException("access", "Enum value was out of legal range.");
  }
  const bool writes = access != FileAccess::Read;
  switch (mode) {
    case FileMode::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileMode::Create: flags |= O_CREAT | O_TRUNC; break;
    case FileMode::Open: break;
    case FileMode::OpenOrCreate: flags |= O_CREAT; break;
    case FileMode::Truncate: flags |= O_TRUNC; break;
    // O_APPEND is left out because Linux would then ignore the offset given to pwrite; the
    // constructor moves position_ to the end instead.
    case FileMode::Append: flags |= O_CREAT; break;
    default: throw ArgumentOutOfRangeException("mode", "Enum value was out of legal range.");
  }
  // OpenOrCreate passes with Read access and may then leave a new, empty file behind.
  if (!writes && mode != FileMode::Open && mode != FileMode::OpenOrCreate) {
    throw ArgumentException("Combining FileMode and FileAccess is invalid: the mode needs write access.", "access");
  }
  if (mode == FileMode::Append && access != FileAccess::Write) {
    throw ArgumentException("Append access can be requested only in write-only mode.", "access");
  }
  return flags;
}

}  // namespace

FileStream::FileStream(const std::string& path, FileMode mode, FileAccess access) : path_(path) {
  if (path.empty()) throw ArgumentException("Empty path name is not legal.", "path");
  const int flags = OpenFlags(mode, access);
  do {
    // A signal can interrupt open, so EINTR means trying again. The 0666 is narrowed by the
    // process's umask.
    fd_ = ::open(path.c_str(), flags, 0666);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    // Saved at once, because building the message strings may change errno.
    const int error = errno;
    if (error == ENOENT) throw FileNotFoundException("Could not find file '" + path + "'.", path);
    throw IOException(ErrorText(error, path));
  }
  struct stat info {};
  // Opening a folder for reading succeeds on POSIX, so it has to be recognised afterwards.
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd_);
    // The destructor doesn't run when a constructor throws, so the descriptor is closed by hand
    // here.
    fd_ = -1;
    throw IOException(ErrorText(EISDIR, path));
  }
  canRead_ = access != FileAccess::Write;
  canWrite_ = access != FileAccess::Read;
  if (mode == FileMode::Append) position_ = Length();
}

FileStream::FileStream(const std::string& path, FileMode mode)
    : FileStream(path, mode, mode == FileMode::Append ? FileAccess::Write : FileAccess::ReadWrite) {}

// Close has to run here: once the base destructor is reached, this class's DisposeCore can no
// longer be called.
FileStream::~FileStream() { Close(); }

void FileStream::DisposeCore() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_ = {};
  bufferCount_ = 0;
}

bool FileStream::CanRead() const { return !IsDisposed() && canRead_; }
bool FileStream::CanSeek() const { return !IsDisposed(); }
bool FileStream::CanWrite() const { return !IsDisposed() && canWrite_; }

std::int64_t FileStream::Length() const {
  ThrowIfDisposed();
  struct stat info {};
  if (::fstat(fd_, &info) != 0) ThrowLastError();
  return static_cast<std::int64_t>(info.st_size);
}

std::int64_t FileStream::Position() const {
  ThrowIfDisposed();
  return position_;
}

void FileStream::SetPosition(std::int64_t position) {
  if (position < 0) throw ArgumentOutOfRangeException("value", "Non-negative number required.");
  ThrowIfDisposed();
  position_ = position;
}

std::int64_t FileStream::Seek(std::int64_t offset, SeekOrigin origin) {
  ThrowIfDisposed();
  std::int64_t base = 0;
  switch (origin) {
    case SeekOrigin::Begin: base = 0; break;
    case SeekOrigin::Current: base = position_; break;
    case SeekOrigin::End: base = Length(); break;
    default: throw ArgumentOutOfRangeException("origin", "Invalid seek origin.");
  }
  std::int64_t target = 0;
  // With base 10, an offset of -11 gives -1 and is refused, as is a sum beyond 64 bits; position_
  // then keeps its value. A target past the end is allowed.
  if (__builtin_add_overflow(base, offset, &target) || target < 0) {
    throw ArgumentOutOfRangeException("offset", "An attempt was made to move the position before the beginning of the stream.");
  }
  position_ = target;
  return position_;
}

void FileStream::SetLength(std::int64_t length) {
  if (length < 0) throw ArgumentOutOfRangeException("value", "Non-negative number required.");
  ThrowIfDisposed();
  if (!canWrite_) throw NotSupportedException("Stream does not support writing.");
  // Buffered bytes may lie beyond the new end, so they must not be served again.
  bufferCount_ = 0;
  int result = 0;
  do {
    result = ::ftruncate(fd_, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  if (result != 0) ThrowLastError();
}

int FileStream::Read(std::span<std::uint8_t> buffer) {
  ThrowIfDisposed();
  if (!canRead_) throw NotSupportedException("Stream does not support reading.");
  // The count is returned as int, so a larger request is cut to what an int can hold.
  buffer = buffer.first(std::min<std::size_t>(buffer.size(), std::numeric_limits<int>::max()));
  std::size_t done = 0;
  // Bytes already buffered at the position.
  if (bufferCount_ > 0 && position_ >= bufferStart_ && position_ < bufferStart_ + static_cast<std::int64_t>(bufferCount_)) {
    // With bufferStart_ 4096, bufferCount_ 4096 and position_ 5000, at is 904 and up to 3192 bytes
    // come from the buffer.
    const std::size_t at = static_cast<std::size_t>(position_ - bufferStart_);
    done = std::min(buffer.size(), bufferCount_ - at);
    std::memcpy(buffer.data(), buffer_.data() + at, done);
    position_ += static_cast<std::int64_t>(done);
  }
  const std::span<std::uint8_t> rest = buffer.subspan(done);
  if (rest.empty()) return static_cast<int>(done);
  // Copying through the buffer would gain nothing here. buffer_ and bufferStart_ stay as they are
  // and still belong together.
  if (rest.size() >= static_cast<std::size_t>(BufferSize)) {
    const std::size_t count = ReadAt(position_, rest);
    position_ += static_cast<std::int64_t>(count);
    return static_cast<int>(done + count);
  }
  if (buffer_.empty()) buffer_.resize(BufferSize);
  bufferStart_ = position_;
  // Fetches a full buffer even for one byte, so that the next small reads need no system call. A
  // request for 100 bytes with 40 buffered copies the 40, refills here and takes the other 60. At
  // the end of the file the count is 0 and only the earlier bytes are reported.
  bufferCount_ = ReadAt(position_, buffer_);
  const std::size_t count = std::min(rest.size(), bufferCount_);
  std::memcpy(rest.data(), buffer_.data(), count);
  position_ += static_cast<std::int64_t>(count);
  return static_cast<int>(done + count);
}

void FileStream::Write(std::span<const std::uint8_t> buffer) {
  ThrowIfDisposed();
  if (!canWrite_) throw NotSupportedException("Stream does not support writing.");
  // Dropped before writing, so old bytes are gone even if the write fails halfway.
  bufferCount_ = 0;
  while (!buffer.empty()) {
    const ssize_t written = ::pwrite(fd_, buffer.data(), buffer.size(), static_cast<off_t>(position_));
    if (written < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    // pwrite may take fewer bytes than asked. Advancing by each part lets the loop go on from
    // there, and after a failure position_ shows how far the data got.
    position_ += written;
    buffer = buffer.subspan(static_cast<std::size_t>(written));
  }
}

void FileStream::Flush() { ThrowIfDisposed(); }

std::size_t FileStream::ReadAt(std::int64_t at, std::span<std::uint8_t> buffer) const {
  std::size_t done = 0;
  while (done < buffer.size()) {
    // pread may return less than asked before the end, so only a count of 0 ends the loop early.
    const ssize_t count = ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(at) + static_cast<off_t>(done));
    if (count < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    if (count == 0) break;
    done += static_cast<std::size_t>(count);
  }
  return done;
}

// Reads errno, so it must be called directly after the failing system call.
void FileStream::ThrowLastError() const { throw IOException(ErrorText(errno, path_)); }

}  // namespace Runtime
