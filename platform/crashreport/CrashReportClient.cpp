// The crash-report client stand-in: set-up record, log lines, local report file with its rate limit and cap.
#include "platform/crashreport/CrashReportClient.h"

#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <utility>

namespace CrashReport {
namespace {

// What the rate limit knows of one distinct report text.
struct Followed {
  std::chrono::steady_clock::time_point made;  // when its last report was made
  std::int64_t repeats = 0;                    // identical reports left out since then
  LogSeverity severity = LogSeverity::Log;     // its parts, for the count line
  std::string message, stack;
};

struct Client {
  std::mutex lock;             // guards everything below
  Setup setup;                 // as configured
  std::deque<LogLine> lines;   // the client's own log, in order; the latest MaxLogLines
  CrashReportClient::ExtrasHandler extras;  // called when a report is built
  int listener = 0;            // log console listener id; 0: not listening
  int reports = 0;             // reports made since start-up or Reset
  std::map<std::string, Followed> followed;  // by report text; at most MaxTrackedTexts
  std::int64_t maxFileBytes = CrashReportClient::DefaultMaxFileBytes;  // the report file's cap
  bool capped = false;         // the report file ends with the cap notice; nothing more is written
  bool tailChecked = false;    // `capped` was read from the file since start-up or Reset
  CrashReportClient::Clock clock;  // empty: the steady clock
};

Client& State() {
  static Client client;
  return client;
}

LogSeverity SeverityOf(Engine::LogLevel level) {
  switch (level) {
    case Engine::LogLevel::Error: return LogSeverity::LogError;
    case Engine::LogLevel::Assert: return LogSeverity::LogAssert;
    case Engine::LogLevel::Warning: return LogSeverity::LogWarning;
    case Engine::LogLevel::Log: return LogSeverity::Log;
    case Engine::LogLevel::Exception: return LogSeverity::LogException;
  }
  return LogSeverity::Log;
}

const char* SeverityName(LogSeverity severity) {
  static const char* const names[] = {"Log", "LogDebug", "LogInfo", "LogWarning", "LogAssert", "LogError",
                                      "LogException"};
  return names[static_cast<int>(severity)];
}

std::string Dump(const nlohmann::ordered_json& line) {
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The one line that ends a capped report file.
std::string CapNotice(std::int64_t maxFileBytes) {
  nlohmann::ordered_json notice;
  notice["notice"] = "the report file reached its size cap of " + std::to_string(maxFileBytes) +
                     " bytes; later reports are not written";
  return Dump(notice) + "\n";
}

bool EndsWith(const std::string& path, const std::string& tail, std::int64_t size) {
  if (size < static_cast<std::int64_t>(tail.size())) return false;
  std::ifstream file(path, std::ios::binary);
  file.seekg(size - static_cast<std::int64_t>(tail.size()));
  std::string read(tail.size(), '\0');
  return file.read(read.data(), static_cast<std::streamsize>(read.size())) && read == tail;
}

// Appends `line` (ending in "\n") to the report file unless that would take it past its cap; the first
// line refused writes the cap notice in its place. Under the client's lock.
void Append(Client& client, const std::string& line) {
  const std::string path = CrashReportClient::ReportFilePath();
  if (path.empty()) return;
  std::error_code error;
  std::int64_t size = 0;
  if (std::filesystem::exists(path, error)) {
    const auto bytes = std::filesystem::file_size(path, error);
    if (error) return;
    size = static_cast<std::int64_t>(bytes);
  }
  const std::string notice = CapNotice(client.maxFileBytes);
  if (!client.tailChecked) {
    client.tailChecked = true;
    client.capped = client.capped || EndsWith(path, notice, size);
  }
  if (client.capped) return;
  const auto room = client.maxFileBytes - size - static_cast<std::int64_t>(notice.size());
  const bool fits = static_cast<std::int64_t>(line.size()) <= room;
  if (!fits) client.capped = true;
  if (!fits && size + static_cast<std::int64_t>(notice.size()) > client.maxFileBytes) return;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  std::ofstream file(path, std::ios::app | std::ios::binary);
  file << (fits ? line : notice);
}

// The line of a count still pending when its text stops being followed.
std::string CountLine(const Setup& setup, const Followed& text) {
  nlohmann::ordered_json line;
  line["appId"] = setup.appId;
  line["severity"] = SeverityName(text.severity);
  line["message"] = text.message;
  line["stack"] = text.stack;
  line["repeats"] = text.repeats;
  return Dump(line) + "\n";
}

std::chrono::steady_clock::time_point Now(const Client& client) {
  return client.clock ? client.clock() : std::chrono::steady_clock::now();
}

// Makes room for one more followed text: texts whose window has passed with nothing left out go first,
// then the one followed longest (its count written). Under the client's lock.
void MakeRoom(Client& client, std::chrono::steady_clock::time_point now) {
  if (client.followed.size() < CrashReportClient::MaxTrackedTexts) return;
  std::erase_if(client.followed, [now](const auto& entry) {
    return entry.second.repeats == 0 && now - entry.second.made >= CrashReportClient::RepeatWindow;
  });
  if (client.followed.size() < CrashReportClient::MaxTrackedTexts) return;
  auto oldest = client.followed.begin();
  for (auto at = client.followed.begin(); at != client.followed.end(); ++at)
    if (at->second.made < oldest->second.made) oldest = at;
  if (oldest->second.repeats > 0) Append(client, CountLine(client.setup, oldest->second));
  client.followed.erase(oldest);
}

void Report(const std::string& message, const std::string& stack, LogSeverity severity) {
  Client& client = State();
  CrashReportClient::ExtrasHandler extras;
  Setup setup;
  std::int64_t repeats = 0;
  {
    std::lock_guard guard(client.lock);
    if (!client.setup.initialised || !client.setup.exceptionCapture || client.setup.closed) return;
    if (severity < client.setup.autoReportLevel) return;
    const auto now = Now(client);
    std::string text = SeverityName(severity);
    text += '\n';
    text += message;
    text += '\n';
    text += stack;
    auto found = client.followed.find(text);
    if (found != client.followed.end() && now - found->second.made < CrashReportClient::RepeatWindow) {
      ++found->second.repeats;
      return;
    }
    if (found == client.followed.end()) {
      MakeRoom(client, now);
      found = client.followed.emplace(std::move(text), Followed{now, 0, severity, message, stack}).first;
    }
    repeats = std::exchange(found->second.repeats, 0);
    found->second.made = now;
    ++client.reports;
    extras = client.extras;
    setup = client.setup;
  }
  nlohmann::ordered_json report;
  report["appId"] = setup.appId;
  report["severity"] = SeverityName(severity);
  report["message"] = message;
  report["stack"] = stack;
  report["channel"] = setup.channel;
  report["version"] = setup.version;
  report["user"] = setup.user;
  if (repeats > 0) report["repeats"] = repeats;
  nlohmann::ordered_json extraMembers = nlohmann::ordered_json::object();
  if (extras) {
    try {
      for (auto& [key, value] : extras()) extraMembers[key] = value;
    } catch (...) {
      report["extrasError"] = Runtime::CurrentExceptionText();
    }
  }
  report["extras"] = std::move(extraMembers);
  const std::string line = Dump(report) + "\n";

  std::lock_guard guard(client.lock);
  Append(client, line);
}

void Listen(Client& client) {
  if (client.listener != 0) return;
  client.listener = Engine::LogConsole::AddListener(
      [](const std::string& message, const std::string& stack, Engine::LogLevel level) {
        Report(message, stack, SeverityOf(level));
      });
}

}  // namespace

void CrashReportClient::EnableDebugMode(bool enabled) {
  std::lock_guard guard(State().lock);
  State().setup.debugMode = enabled;
}

void CrashReportClient::ConfigDefault(const std::string& channel, const std::string& version,
                                      const std::string& user, long delayMs) {
  std::lock_guard guard(State().lock);
  Setup& setup = State().setup;
  setup.channel = channel;
  setup.version = version;
  setup.user = user;
  setup.delayMs = delayMs;
}

void CrashReportClient::ConfigAutoReportLogLevel(LogSeverity level) {
  std::lock_guard guard(State().lock);
  State().setup.autoReportLevel = level;
}

void CrashReportClient::ConfigAutoQuitApplication(bool autoQuit) {
  std::lock_guard guard(State().lock);
  State().setup.autoQuitApplication = autoQuit;
}

void CrashReportClient::RegisterLogCallback(LogCallback callback) {
  std::lock_guard guard(State().lock);
  State().setup.hasLogCallback = static_cast<bool>(callback);
}

void CrashReportClient::InitWithAppId(const std::string& appId) {
  std::lock_guard guard(State().lock);
  State().setup.appId = appId;
  State().setup.initialised = true;
  State().setup.closed = false;
}

void CrashReportClient::EnableExceptionHandler() {
  Client& client = State();
  std::lock_guard guard(client.lock);
  client.setup.exceptionCapture = true;
  Listen(client);
}

void CrashReportClient::SetLogCallbackExtrasHandler(ExtrasHandler handler) {
  std::lock_guard guard(State().lock);
  State().extras = std::move(handler);
}

void CrashReportClient::PrintLog(LogSeverity severity, const std::string& text) {
  Client& client = State();
  std::lock_guard guard(client.lock);
  if (client.lines.size() == MaxLogLines) client.lines.pop_front();
  client.lines.push_back({severity, text});
}

void CrashReportClient::Close() {
  Client& client = State();
  int listener = 0;
  {
    std::lock_guard guard(client.lock);
    client.setup.closed = true;
    listener = std::exchange(client.listener, 0);
    // Counts still pending are written now; the texts are forgotten.
    for (const auto& [text, followed] : client.followed)
      if (followed.repeats > 0) Append(client, CountLine(client.setup, followed));
    client.followed.clear();
  }
  if (listener != 0) Engine::LogConsole::RemoveListener(listener);
}

Setup CrashReportClient::CurrentSetup() {
  std::lock_guard guard(State().lock);
  return State().setup;
}

std::vector<LogLine> CrashReportClient::LogLines() {
  std::lock_guard guard(State().lock);
  return std::vector<LogLine>(State().lines.begin(), State().lines.end());
}

int CrashReportClient::ReportCount() {
  std::lock_guard guard(State().lock);
  return State().reports;
}

std::string CrashReportClient::ReportFilePath() {
  const std::string& root = Engine::Application::PersistentDataPath();
  return root.empty() ? std::string() : root + "/CrashReports/reports.jsonl";
}

void CrashReportClient::SetMaxFileBytes(std::int64_t bytes) {
  std::lock_guard guard(State().lock);
  State().maxFileBytes = bytes;
  State().capped = false;
  State().tailChecked = false;
}

void CrashReportClient::SetClock(Clock now) {
  std::lock_guard guard(State().lock);
  State().clock = std::move(now);
}

void CrashReportClient::Reset() {
  Close();
  Client& client = State();
  std::lock_guard guard(client.lock);
  client.setup = Setup{};
  client.lines.clear();
  client.extras = nullptr;
  client.reports = 0;
  client.followed.clear();
  client.maxFileBytes = DefaultMaxFileBytes;
  client.capped = false;
  client.tailChecked = false;
  client.clock = nullptr;
}

}  // namespace CrashReport
