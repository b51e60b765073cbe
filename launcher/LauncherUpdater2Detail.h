// Internals shared by the updater's two source files: its reports, the quit and the rotating server index.
#pragma once

#include "launcher/HotfixTipState.h"
#include "sdk/SDKReportName.h"
#include "sdk/SdkBIEventName.h"

#include <cstddef>
#include <functional>
#include <string>

namespace LauncherUpdaterDetail {

// A launch-step report with the step's own key flag, "PageView".
void Report(SDKModule::SDKReportName name);
void Funnel(SDKModule::SdkBIEventName name, int depth, const std::string& cdnLink);
// Closes crash reporting, then quits the application.
void QuitApplication();
// The retry-or-quit dialog `tip`: either button first runs `first` (when set); the first button then
// reports `retried` and runs `retry`, the second reports `quit` and quits.
void ShowRetryOrQuit(HotfixTipState tip, SDKModule::SDKReportName retried, SDKModule::SDKReportName quit,
                     std::function<void()> retry, std::function<void()> first = {});
// index modulo count for a rotating index that may have wrapped negative.
inline std::size_t Rotate(int index, std::size_t count) {
  const long long value = static_cast<long long>(index) % static_cast<long long>(count);
  return static_cast<std::size_t>(value < 0 ? value + static_cast<long long>(count) : value);
}

}  // namespace LauncherUpdaterDetail
