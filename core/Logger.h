// The framework's log front: forwards messages to four replaceable sinks, dropping them while a sink is empty.
#pragma once

#include <string>
#include <string_view>

#include "core/CallBack.h"
#include "core/TextFormat.h"
#include "platform/runtime/ExceptionText.h"

namespace Core {

// Messages reach the sinks as text; a message that is not text is turned into its text form first.
// Formatting and text conversion happen only when the matching sink is set.
// No lock: a sink runs on the thread that logs.
class Logger {
 public:
  static inline bool isEditor = false;  // true inside the engine's editor; enables editor-only checks

  static void SetOnLog(CallBack<std::string> sink) { onLog() = std::move(sink); }
  static void SetOnLogWarn(CallBack<std::string> sink) { onLogWarn() = std::move(sink); }
  static void SetOnLogError(CallBack<std::string> sink) { onLogError() = std::move(sink); }
  static void SetOnLogException(CallBack<std::string> sink) { onLogException() = std::move(sink); }

  template <class T>
  static void Log(const T& message) { Send(onLog(), message); }
  template <class T>
  static void LogWarning(const T& message) { Send(onLogWarn(), message); }
  template <class T>
  static void LogError(const T& message) { Send(onLogError(), message); }

  // Format "{n}" placeholders with the arguments; a placeholder without an argument raises FormatException.
  template <class... Args>
  static void LogFormat(std::string_view format, const Args&... args) { SendFormat(onLog(), format, args...); }
  template <class... Args>
  static void LogWarningFormat(std::string_view format, const Args&... args) {
    SendFormat(onLogWarn(), format, args...);
  }
  template <class... Args>
  static void LogErrorFormat(std::string_view format, const Args&... args) {
    SendFormat(onLogError(), format, args...);
  }
  // The argument-array forms: "{n}" is element n of `args` (an ObjectArray is never a single argument).
  static void LogFormat(std::string_view format, const ObjectArray& args) { SendObjects(onLog(), format, args); }
  static void LogWarningFormat(std::string_view format, const ObjectArray& args) {
    SendObjects(onLogWarn(), format, args);
  }
  static void LogErrorFormat(std::string_view format, const ObjectArray& args) {
    SendObjects(onLogError(), format, args);
  }

  static void LogException(const std::string& text) {
    if (auto sink = onLogException()) sink(text);
  }

  // Inside a catch block: logs the exception being handled (its type and message).
  static void LogCurrentException() {
    if (auto sink = onLogException()) sink(Runtime::CurrentExceptionText());
  }

  static void Assert(bool) {}
  static void Assert(bool, std::string_view) {}

 private:
  template <class T>
  static void Send(const CallBack<std::string>& sink, const T& message) {
    if (auto copy = sink) copy(ToText(message));
  }
  template <class... Args>
  static void SendFormat(const CallBack<std::string>& sink, std::string_view format, const Args&... args) {
    if (auto copy = sink) copy(Format(format, args...));
  }
  static void SendObjects(const CallBack<std::string>& sink, std::string_view format, const ObjectArray& args) {
    if (auto copy = sink) copy(FormatObjects(format, args));
  }

  static CallBack<std::string>& onLog() { static CallBack<std::string> s; return s; }
  static CallBack<std::string>& onLogWarn() { static CallBack<std::string> s; return s; }
  static CallBack<std::string>& onLogError() { static CallBack<std::string> s; return s; }
  static CallBack<std::string>& onLogException() { static CallBack<std::string> s; return s; }
};

}  // namespace Core
