// Set-up of the crash-report client, with the extra device facts attached to every report.
#pragma once

#include "platform/crashreport/CrashReportClient.h"

namespace SDKModule {

// Static; main thread.
class SDKCrashReportHander {
 public:
  // The crash-report service's application id for this game.
  static constexpr const char* AppId = "5d3c9e07ab";

  // Debug mode off; default configuration without channel, version, user or delay; automatic reports
  // from error severity on; no quitting after a report; no log callback of our own; initialised with
  // AppId; exception capture on; LogCallbackExtrasHandler as the extras callback. Then the launch-step
  // report ON_SDK_CRASH_HANDLER_OK (key step, "PageView").
  static void Init();

  // Called by the client while it builds a report: writes "extra handler" and "Package extra data" to
  // the client's log and returns, in order, "ScreenSolution" ("{width}x{height}"), "deviceModel",
  // "deviceName", "deviceType", "deviceUId", "gDId", "gDName", "gDVdr", "gDVer", "gDVdrID",
  // "graphicsMemorySize", "systemMemorySize" and "EngineVersion".
  static CrashReport::Extras LogCallbackExtrasHandler();
};

}  // namespace SDKModule
