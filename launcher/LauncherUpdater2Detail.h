// Internals shared by the updater's two source files: the per-download record and small text helpers.
#pragma once

#include "launcher/LauncherUpdater2.h"
#include "platform/runtime/Md5.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKReportName.h"
#include "sdk/SdkBIEventName.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One try of one file. The body handler (reading thread) and the main thread share it; `lock` guards the
// fields marked (lock). The request's own lock already orders deliveries before the completion and
// before an Abort's return; this one keeps the main thread's closing and the handler's writing apart
// without relying on that.
struct LauncherUpdater2::Download {
  AssetFileInfo info;             // the file's list line
  std::string url;                // where it is fetched from
  std::string target;             // its place in the hot-update folder
  std::string partial;            // target + ".part": written first, renamed onto target once checked
  std::size_t baseIndex = 0;      // the position in cdnAddress of the base URL used
  std::weak_ptr<Core::HTTPRequest> request;  // the request, for aborting from the handler
  bool delivered = false;         // main thread: the updater took the completion

  std::mutex lock;
  std::unique_ptr<Runtime::FileStream> file;  // (lock) null once closed
  Runtime::Md5 md5;                           // (lock) digest of the bytes written
  std::int64_t written = 0;                   // (lock) bytes written to `file`
  std::string failure;                        // (lock) empty; why the body was refused
  // (lock) the updater's downloadedSize while the updater can receive bytes; null once it shut down
  std::atomic<std::int64_t>* counter = nullptr;

  // Closes the file (the bytes stay).
  void Close() {
    std::lock_guard guard(lock);
    file.reset();
  }
  // Closes the file, forgets the counter and deletes the partial file.
  void Discard();
};

namespace LauncherUpdaterDetail {

// A launch-step report with the step's own key flag, "PageView".
void Report(SDKModule::SDKReportName name);
void Funnel(SDKModule::SdkBIEventName name, int depth, const std::string& cdnLink);
// Closes crash reporting, then quits the application.
void QuitApplication();
// index modulo count for a rotating index that may have wrapped negative.
inline std::size_t Rotate(int index, std::size_t count) {
  const long long value = static_cast<long long>(index) % static_cast<long long>(count);
  return static_cast<std::size_t>(value < 0 ? value + static_cast<long long>(count) : value);
}

}  // namespace LauncherUpdaterDetail
