// Stand-in of the crash-report service client: records its set-up and log lines, writes reports locally.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace CrashReport {

enum class LogSeverity { Log = 0, LogDebug, LogInfo, LogWarning, LogAssert, LogError, LogException };

// Extra facts attached to a report, in order.
using Extras = std::vector<std::pair<std::string, std::string>>;

// The client's configuration as the system set it up.
struct Setup {
  bool debugMode = false;                             // the client's own debug output
  std::string channel, version, user;                 // default configuration; empty: none
  long delayMs = 0;                                   // delay before the client starts
  LogSeverity autoReportLevel = LogSeverity::LogException;  // console messages at or above it are reported
  bool autoQuitApplication = false;                   // quit after a report (recorded only)
  bool hasLogCallback = false;                        // a log callback was registered
  std::string appId;                                  // set by InitWithAppId
  bool initialised = false;                           // InitWithAppId ran
  bool exceptionCapture = false;                      // EnableExceptionHandler ran
  bool closed = false;                                // Close ran
};

struct LogLine {
  LogSeverity severity;
  std::string text;
};

// Once initialised with exception capture, every engine log console message at or above the automatic
// report level becomes a report: the extras handler is called (its failure leaves the extras empty and
// is noted in the report), and the report is appended as one JSON line to ReportFilePath (nothing when
// the persistent data path is not set). It sends nothing anywhere. Console messages reach it on the
// main thread; the other operations may be called from any thread (one mutex guards the state and is
// not held while the extras handler runs).
class CrashReportClient {
 public:
  using ExtrasHandler = std::function<Extras()>;
  using LogCallback = std::function<void(const std::string& message, const std::string& stack, LogSeverity)>;

  static void EnableDebugMode(bool enabled);
  static void ConfigDefault(const std::string& channel, const std::string& version, const std::string& user,
                            long delayMs);
  static void ConfigAutoReportLogLevel(LogSeverity level);
  static void ConfigAutoQuitApplication(bool autoQuit);
  static void RegisterLogCallback(LogCallback callback);  // empty: none of the caller's own
  static void InitWithAppId(const std::string& appId);
  static void EnableExceptionHandler();
  static void SetLogCallbackExtrasHandler(ExtrasHandler handler);
  // One line of the client's own log.
  static void PrintLog(LogSeverity severity, const std::string& text);
  // Stops reporting; later console messages are ignored.
  static void Close();

  static Setup CurrentSetup();
  static std::vector<LogLine> LogLines();
  static int ReportCount();
  // persistent data path + "/CrashReports/reports.jsonl".
  static std::string ReportFilePath();
  // Tests: closes the client and forgets its set-up, log lines and report count (the file stays).
  static void Reset();
};

}  // namespace CrashReport
