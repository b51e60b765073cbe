// Mirror of the engine's log console into "log.txt", with a chunked LZ4 export.
#include "core/FileLogger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "core/LZ4ChunkWriter.h"
#include "platform/engine/Application.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MemoryStream.h"

namespace Core {
namespace {

void AppendNumber(std::string& out, int value, int digits) {
  char text[16];
  int length = 0;
  unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
  do {
    text[length++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && length < 15);
  while (length < digits) text[length++] = '0';
  while (length > 0) out += text[--length];
}

// Writes `size` bytes at file position `at`; returns how many were written before a failure (`size` when
// none), with the reason in `error`.
std::size_t WriteAt(int fd, const std::uint8_t* data, std::size_t size, std::int64_t at, std::string& error) {
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(fd, data + done, size - done, at + static_cast<std::int64_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::string("log write failed: ") + std::strerror(n < 0 ? errno : EIO);
      return done;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// The local time and its milliseconds, now.
std::tm LocalNow(int& milliseconds) {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  milliseconds = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  if (milliseconds < 0) milliseconds += 1000;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return local;
}

}  // namespace

FileLogger::~FileLogger() { CloseFile(); }

void FileLogger::AppendEntry(std::string& builder, const std::tm& t, int milliseconds, Engine::LogLevel level,
                             const std::string& message, const std::string& stack) {
  AppendNumber(builder, t.tm_year + 1900, 4);
  builder += '-';
  AppendNumber(builder, t.tm_mon + 1, 2);
  builder += '-';
  AppendNumber(builder, t.tm_mday, 2);
  builder += ' ';
  AppendNumber(builder, t.tm_hour, 2);
  builder += ':';
  AppendNumber(builder, t.tm_min, 2);
  builder += ':';
  AppendNumber(builder, t.tm_sec, 2);
  builder += '.';
  AppendNumber(builder, milliseconds, 3);
  builder += ' ';
  builder += Engine::LogLevelName(level);
  builder += ":\n";
  builder += message;
  builder += '\n';
  builder += stack;
  builder += '\n';
}

void FileLogger::OnWake() {
  std::string path = Engine::Application::PersistentDataPath() + "/log.txt";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 || ::ftruncate(fd, 0) != 0) {
    std::string reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    Engine::LogConsole::LogError("Unable to open file:" + path + "\n" + reason);
    return;
  }
  stream = fd;
  written = 0;
  buffer.reserve(kWriteBufferSize);
  stringBuilder.reserve(512);
  listener = Engine::LogConsole::AddListener(
      [this](const std::string& message, const std::string& stack, Engine::LogLevel level) {
        Append(message, stack, level);
      });
}

void FileLogger::OnDestroy() { CloseFile(); }

void FileLogger::Append(const std::string& message, const std::string& stack, Engine::LogLevel level) {
  if (stream < 0) return;
  int millis = 0;
  const std::tm local = LocalNow(millis);
  stringBuilder.clear();
  if (dropped > 0) {
    // The entry after a gap says how large the gap is.
    AppendEntry(stringBuilder, local, millis, Engine::LogLevel::Warning,
                "FileLogger: " + std::to_string(dropped) + " log entries were left out: the log file could not be written",
                "");
  }
  AppendEntry(stringBuilder, local, millis, level, message, stack);
  if (Store(stringBuilder)) dropped = 0;
  else ++dropped;
}

bool FileLogger::Store(std::string_view entries) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(entries.data());
  const std::size_t size = entries.size();
  // A failed flush keeps what it could not write; entries then gather up to the buffer's size.
  if (buffer.size() + size > kWriteBufferSize) FlushBuffer();
  if (buffer.size() + size <= kWriteBufferSize) {
    buffer.insert(buffer.end(), bytes, bytes + size);
    return true;
  }
  // Too large for the buffer: written directly, and only behind everything written before it.
  if (!buffer.empty()) return false;
  std::string error;
  const std::size_t done = WriteAt(stream, bytes, size, written, error);
  if (done == size) {
    written += static_cast<std::int64_t>(size);
    return true;
  }
  // A torn entry does not stay in the file; what follows is written where the log ended.
  if (done > 0 && ::ftruncate(stream, written) != 0) written += static_cast<std::int64_t>(done);
  return false;
}

bool FileLogger::FlushBuffer() {
  if (stream < 0 || buffer.empty()) return true;
  flushError.clear();
  const std::size_t done = WriteAt(stream, buffer.data(), buffer.size(), written, flushError);
  written += static_cast<std::int64_t>(done);
  buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(done));
  return buffer.empty();
}

bool FileLogger::CompressToLZ4Stream(Runtime::MemoryStream& outStream) {
  if (stream < 0) return false;
  if (!FlushBuffer()) throw Runtime::IOException(flushError);
  std::int64_t end = written;  // later entries continue from here
  if (end == 0) return false;
  LZ4ChunkWriter writer(outStream, LZ4ChunkWriter::Mode::Fast, static_cast<int>(kChunkSize));
  std::vector<std::uint8_t> piece(kWriteBufferSize);
  std::int64_t at = 0;
  while (at < end) {
    std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(end - at, kWriteBufferSize));
    ssize_t n = ::pread(stream, piece.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Runtime::IOException(std::string("log read failed: ") + std::strerror(errno));
    if (n == 0) break;
    writer.Write(std::span<const std::uint8_t>(piece.data(), static_cast<std::size_t>(n)));
    at += n;
  }
  writer.Close();
  return true;
}

void FileLogger::CloseFile() {
  if (listener != 0) {
    Engine::LogConsole::RemoveListener(listener);
    listener = 0;
  }
  if (stream < 0) return;
  FlushBuffer();  // on failure the process goes on without the tail of its log
  ::close(stream);
  stream = -1;
}

}  // namespace Core
