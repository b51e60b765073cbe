// Stand-in of the crash-report service client: records its set-up and log lines, writes rate-limited reports locally.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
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
// the persistent data path is not set). It sends nothing anywhere.
//
// Identical reports (same severity, message and stack) are rate-limited: after one is made, the same
// text makes no report for RepeatWindow (measured on a monotonic clock), only a count. The next report
// of that text carries the count as "repeats" (identical reports left out since the last one made);
// Close writes the counts still pending, each as a line of "appId", "severity", "message", "stack" and
// "repeats". At most MaxTrackedTexts texts are followed; beyond that the one followed longest is dropped,
// its pending count written first. The report file stops growing at its size cap: a report that would
// take it past the cap (keeping room for the notice) is not written, and the file ends with one
// {"notice": ...} line saying so, after which nothing more is added to it (in this run or a later one).
// The client's own log keeps its latest MaxLogLines lines.
//
// Console messages arrive on the thread that logs; the other operations may be called from any thread
// (one mutex guards the state and is not held while the extras handler runs).
class CrashReportClient {
 public:
  using ExtrasHandler = std::function<Extras()>;
  using LogCallback = std::function<void(const std::string& message, const std::string& stack, LogSeverity)>;
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr std::chrono::seconds RepeatWindow{60};      // one report per distinct text per window
  static constexpr std::size_t MaxTrackedTexts = 256;           // distinct texts followed at once
  static constexpr std::int64_t DefaultMaxFileBytes = 1 << 20;  // the report file's size cap, 1 MiB
  static constexpr std::size_t MaxLogLines = 1024;              // the client's own log lines kept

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
  // Reports made since start-up or Reset (those the rate limit left out not counted), written or not.
  static int ReportCount();
  // persistent data path + "/CrashReports/reports.jsonl".
  static std::string ReportFilePath();
  // The report file's size cap in bytes (DefaultMaxFileBytes until set).
  static void SetMaxFileBytes(std::int64_t bytes);
  // Tests: the monotonic clock the rate limit reads; empty: std::chrono::steady_clock.
  static void SetClock(Clock now);
  // Tests: closes the client and forgets its set-up, log lines, report count, rate limits, cap and
  // clock (the file stays).
  static void Reset();
};

}  // namespace CrashReport
