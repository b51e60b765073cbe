// The engine's log console.
#include "platform/engine/LogConsole.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/engine/FrameDriver.h"

namespace Engine {
namespace {

// Filters log messages, echoes them to stderr and hands them to listeners. Write applies the
// enable flag and the filter, then delivers at once on the main thread or queues the message for
// DeliverPending on any other. One mutex guards the shared state and is released before listeners
// run.
struct Message {
  LogLevel level;
  std::string text;
  std::string stack;
};

struct ConsoleState {
  std::mutex lock;                        // guards everything below
  bool enabled = true;                    // messages are dropped while false
  LogLevel filter = LogLevel::Log;        // least severe level that passes
  bool echo = true;                       // print to stderr
  int nextId = 1;
  std::map<int, LogConsole::Listener> listeners;
  std::vector<Message> pending;           // logged on other threads, delivered in the next frame
};

ConsoleState& State() {
  static ConsoleState* state = new ConsoleState();  // lives until exit: worker threads may log late
  return *state;
}

// The enum's numbers are not in order of severity: Exception is 4 but ranks 0, level with Error.
// Lower is more severe, so with the filter at Warning (2) an Assert (1) passes and a Log (3) is
// dropped.
int Severity(LogLevel level) {
  switch (level) {
    case LogLevel::Error:
    case LogLevel::Exception: return 0;
    case LogLevel::Assert: return 1;
    case LogLevel::Warning: return 2;
    case LogLevel::Log: return 3;
  }
  return 3;
}

// Calls copies of the listeners with the lock released: std::mutex is not recursive, so a listener
// that used the console under it would deadlock. A listener removed after the copy was made can
// still get this message.
void Deliver(const Message& message) {
  std::vector<LogConsole::Listener> listeners;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    for (auto& [id, listener] : State().listeners) listeners.push_back(listener);
  }
  for (auto& listener : listeners) {
    try {
      listener(message.text, message.stack, message.level);
    } catch (...) {
      // A failing listener must not stop the others or the caller.
    }
  }
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "Error";
    case LogLevel::Assert: return "Assert";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Log: return "Log";
    case LogLevel::Exception: return "Exception";
  }
  return "Log";
}

void LogConsole::Log(const std::string& message) { Write(LogLevel::Log, message); }
void LogConsole::LogWarning(const std::string& message) { Write(LogLevel::Warning, message); }
void LogConsole::LogError(const std::string& message) { Write(LogLevel::Error, message); }
void LogConsole::LogException(const std::string& message) { Write(LogLevel::Exception, message); }
void LogConsole::LogAssert(const std::string& message) { Write(LogLevel::Assert, message); }

void LogConsole::Write(LogLevel level, const std::string& message, const std::string& stack) {
  ConsoleState& state = State();
  Message entry{level, message, stack};
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.enabled || Severity(level) > Severity(state.filter)) return;
    // Queued messages are echoed here too, so stderr shows them before the listeners receive them.
    if (state.echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), message.c_str());
    if (!FrameDriver::IsMainThread()) {
      // The enable flag and filter are not checked again on delivery, so a queued message still
      // goes out if the console is disabled meanwhile.
      state.pending.push_back(std::move(entry));
      return;
    }
  }
  Deliver(entry);
}

bool LogConsole::Enabled() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().enabled;
}
void LogConsole::SetEnabled(bool enabled) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().enabled = enabled;
}
LogLevel LogConsole::FilterLevel() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().filter;
}
void LogConsole::SetFilterLevel(LogLevel level) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().filter = level;
}
void LogConsole::SetEcho(bool echo) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().echo = echo;
}

int LogConsole::AddListener(Listener listener) {
  std::lock_guard<std::mutex> guard(State().lock);
  int id = State().nextId++;
  State().listeners.emplace(id, std::move(listener));
  return id;
}

void LogConsole::RemoveListener(int id) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().listeners.erase(id);
}

void LogConsole::DeliverPending() {
  std::vector<Message> pending;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    // The swap empties the queue in one short step; messages that other threads log during
    // delivery wait for the next call.
    pending.swap(State().pending);
  }
  for (auto& message : pending) Deliver(message);
}

// nextId is left as it is, so an id handed out before the reset cannot remove a listener added
// after it.
void LogConsole::Reset() {
  std::lock_guard<std::mutex> guard(State().lock);
  ConsoleState& state = State();
  state.listeners.clear();
  state.pending.clear();
  state.enabled = true;
  state.filter = LogLevel::Log;
  state.echo = true;
}

}  // namespace Engine
