// The engine's log console: levels, an enable flag, a level filter and a log-message event.
#pragma once

#include <functional>
#include <string>

namespace Engine {

enum class LogLevel { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// Name of a level as the log file writes it: "Error", "Assert", "Warning", "Log", "Exception".
const char* LogLevelName(LogLevel level);

// Any thread may log. Listeners run on the main thread: at once for messages logged there, in the next
// frame's console phase for messages logged on other threads. Messages also go to stderr while echo is on.
class LogConsole {
 public:
  using Listener = std::function<void(const std::string& message, const std::string& stack, LogLevel level)>;

  static void Log(const std::string& message);
  static void LogWarning(const std::string& message);
  static void LogError(const std::string& message);
  static void LogException(const std::string& message);
  static void LogAssert(const std::string& message);
  static void Write(LogLevel level, const std::string& message, const std::string& stack = {});

  // When disabled, nothing is delivered or printed.
  static bool Enabled();
  static void SetEnabled(bool enabled);
  // Messages less severe than the filter are dropped: Error and Exception always pass, then Assert,
  // Warning, Log. Default Log (everything passes).
  static LogLevel FilterLevel();
  static void SetFilterLevel(LogLevel level);
  // Printing to stderr; on by default.
  static void SetEcho(bool echo);

  // The log-message event. Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // Delivers messages queued by other threads (the frame driver's console phase).
  static void DeliverPending();
  // Tests: drops listeners and queued messages, enables, filter Log, echo on.
  static void Reset();
};

}  // namespace Engine
