// The crash-report client stand-in: set-up record, log lines, local report file.
#include "platform/crashreport/CrashReportClient.h"

#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>

namespace CrashReport {
namespace {

struct Client {
  std::mutex lock;             // guards everything below
  Setup setup;                 // as configured
  std::vector<LogLine> lines;  // the client's own log, in order
  CrashReportClient::ExtrasHandler extras;  // called when a report is built
  int listener = 0;            // log console listener id; 0: not listening
  int reports = 0;             // reports written since start-up or Reset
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

void Report(const std::string& message, const std::string& stack, LogSeverity severity) {
  Client& client = State();
  CrashReportClient::ExtrasHandler extras;
  Setup setup;
  {
    std::lock_guard guard(client.lock);
    if (!client.setup.initialised || !client.setup.exceptionCapture || client.setup.closed) return;
    if (severity < client.setup.autoReportLevel) return;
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
  nlohmann::ordered_json extraMembers = nlohmann::ordered_json::object();
  if (extras) {
    try {
      for (auto& [key, value] : extras()) extraMembers[key] = value;
    } catch (...) {
      report["extrasError"] = Runtime::CurrentExceptionText();
    }
  }
  report["extras"] = std::move(extraMembers);
  const std::string line = report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  std::lock_guard guard(client.lock);
  ++client.reports;
  const std::string path = CrashReportClient::ReportFilePath();
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::ofstream file(path, std::ios::app | std::ios::binary);
  file << line << '\n';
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
  std::lock_guard guard(State().lock);
  State().lines.push_back({severity, text});
}

void CrashReportClient::Close() {
  Client& client = State();
  int listener = 0;
  {
    std::lock_guard guard(client.lock);
    client.setup.closed = true;
    listener = std::exchange(client.listener, 0);
  }
  if (listener != 0) Engine::LogConsole::RemoveListener(listener);
}

Setup CrashReportClient::CurrentSetup() {
  std::lock_guard guard(State().lock);
  return State().setup;
}

std::vector<LogLine> CrashReportClient::LogLines() {
  std::lock_guard guard(State().lock);
  return State().lines;
}

int CrashReportClient::ReportCount() {
  std::lock_guard guard(State().lock);
  return State().reports;
}

std::string CrashReportClient::ReportFilePath() {
  const std::string& root = Engine::Application::PersistentDataPath();
  return root.empty() ? std::string() : root + "/CrashReports/reports.jsonl";
}

void CrashReportClient::Reset() {
  Close();
  Client& client = State();
  std::lock_guard guard(client.lock);
  client.setup = Setup{};
  client.lines.clear();
  client.extras = nullptr;
  client.reports = 0;
}

}  // namespace CrashReport
