// Mirror of the engine's log console into "log.txt" in the persistent data folder, with a chunked LZ4 export.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LogConsole.h"

namespace Runtime {
class MemoryStream;
}

namespace Core {

// Each run starts an empty log. Every console message appends an entry: the local time as
// "yyyy-MM-dd HH:mm:ss.fff", a space, the level name and ":" on the first line, the message on the second,
// the stack text on the third. Writes go through a 64 KiB buffer. When the file cannot be written (a full
// disk), the entries not yet written stay in the buffer and later ones gather behind them until it is
// full; an entry that finds no room is left out, and the first entry that is kept after a gap is preceded
// by a warning entry giving the number left out. Main thread only.
class FileLogger : public Engine::Component {
 public:
  static constexpr std::size_t kWriteBufferSize = 65536;
  static constexpr std::size_t kChunkSize = 1048576;

  ~FileLogger() override;

  // Writes the whole log, from its start to the last entry, as the chunked LZ4 stream into `outStream`,
  // then closes `outStream` (its bytes stay readable). False when no file is open or it is empty.
  // A failure while reading or compressing is raised to the caller.
  bool CompressToLZ4Stream(Runtime::MemoryStream& outStream);

  // Appends one entry to `builder` (which is not cleared).
  static void AppendEntry(std::string& builder, const std::tm& localTime, int milliseconds,
                          Engine::LogLevel level, const std::string& message, const std::string& stack);

 protected:
  void OnWake() override;
  void OnDestroy() override;

 private:
  void Append(const std::string& message, const std::string& stack, Engine::LogLevel level);
  // Puts `entries` behind the buffered ones (flushing first when they do not fit); false when they are
  // left out.
  bool Store(std::string_view entries);
  // Writes the buffer; what could not be written stays in it (false, the reason in flushError).
  bool FlushBuffer();
  void CloseFile();

  int stream = -1;                  // descriptor of the open log file; -1 when none
  std::string stringBuilder;        // reused for every entry
  std::vector<std::uint8_t> buffer; // entries not yet written, at most kWriteBufferSize bytes
  std::int64_t written = 0;         // bytes already in the file; the log ends at written + buffer.size()
  std::int64_t dropped = 0;         // entries left out since the last one kept
  std::string flushError;           // empty; why the last flush stopped short
  int listener = 0;                 // log-message event subscription; 0 when none
};

}  // namespace Core
