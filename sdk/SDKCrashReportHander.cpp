// Crash-report set-up and its extras.
#include "sdk/SDKCrashReportHander.h"

#include "core/TextFormat.h"
#include "platform/android/DeviceFacts.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKReportName.h"

namespace SDKModule {

void SDKCrashReportHander::Init() {
  using CrashReport::CrashReportClient;
  CrashReportClient::EnableDebugMode(false);
  CrashReportClient::ConfigDefault("", "", "", 0);
  CrashReportClient::ConfigAutoReportLogLevel(CrashReport::LogSeverity::LogError);
  CrashReportClient::ConfigAutoQuitApplication(false);
  CrashReportClient::RegisterLogCallback(nullptr);
  CrashReportClient::InitWithAppId(AppId);
  CrashReportClient::EnableExceptionHandler();
  CrashReportClient::SetLogCallbackExtrasHandler(&SDKCrashReportHander::LogCallbackExtrasHandler);
  ReportSDKV1::ReportSDK::GetInstance().SubmitAsync(std::string(NameOf(SDKReportName::ON_SDK_CRASH_HANDLER_OK)),
                                                    true, "PageView");
}

CrashReport::Extras SDKCrashReportHander::LogCallbackExtrasHandler() {
  using CrashReport::CrashReportClient;
  CrashReportClient::PrintLog(CrashReport::LogSeverity::Log, "extra handler");
  const Android::DeviceFacts& device = Android::DeviceFacts::Current();
  CrashReport::Extras extras = {
      {"ScreenSolution", Core::Format("{0}x{1}", device.screenWidth, device.screenHeight)},
      {"deviceModel", device.deviceModel},
      {"deviceName", device.deviceName},
      {"deviceType", device.deviceType},
      {"deviceUId", device.deviceUniqueIdentifier},
      {"gDId", Core::ToText(device.graphicsDeviceID)},
      {"gDName", device.graphicsDeviceName},
      {"gDVdr", device.graphicsDeviceVendor},
      {"gDVer", device.graphicsDeviceVersion},
      {"gDVdrID", Core::ToText(device.graphicsDeviceVendorID)},
      {"graphicsMemorySize", Core::ToText(device.graphicsMemorySize)},
      {"systemMemorySize", Core::ToText(device.systemMemorySize)},
      {"EngineVersion", device.engineVersion},
  };
  CrashReportClient::PrintLog(CrashReport::LogSeverity::LogInfo, "Package extra data");
  return extras;
}

}  // namespace SDKModule
