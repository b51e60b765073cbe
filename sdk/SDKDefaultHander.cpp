// The launcher's SDK result receiver.
#include "sdk/SDKDefaultHander.h"

#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/HttpDNS.h"
#include "platform/crashreport/CrashReportClient.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/TextUtil.h"
#include "sdk/ErrorCode.h"
#include "sdk/JsonText.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKTools.h"
#include "sdk/VantrelModules.h"

#include <utility>

namespace SDKModule {
namespace {

// Whether the member "code" is the integer 1.
bool IsSuccessCode(const nlohmann::json& answer) {
  if (!answer.is_object()) return false;
  auto code = answer.find("code");
  return code != answer.end() && code->is_number_integer() &&
         code->get<long long>() == VantrelV4::VantrelConstants::SUCCESS;
}

}  // namespace

SDKDefaultHander::SDKDefaultHander(bool outsea, Core::CallBack0 callBack)
    : isOutsea(outsea), OnSDKInitSuccessCallBack(std::move(callBack)) {}

void SDKDefaultHander::OnCallBack(const std::string& moduleName, const std::string& funcName,
                                  const std::string& result) {
  std::shared_ptr<SDKDefaultHander> self = weak_from_this().lock();
  Core::ThreadHelper::QueueOnMainThread(Core::CallBack0([self, raw = this, moduleName, funcName, result] {
    (self ? self.get() : raw)->MainThreadHandleCall(moduleName, funcName, result);
  }));
}

void SDKDefaultHander::OnException(int code, const std::string& msg) {
  Engine::LogConsole::LogError(Core::Format("SDK OnException : ({0}):{1}", code, msg));
}

void SDKDefaultHander::MainThreadHandleCall(const std::string& moduleName, const std::string& funcName,
                                            const std::string& result) {
  try {
    Engine::LogConsole::Log("SDKDefaultHander moduleName:" + moduleName);
    Engine::LogConsole::Log("SDKDefaultHander funcName:" + funcName);
    if (Runtime::Text::EqualsIgnoreCase(moduleName, VantrelV4::VantrelPlatform::MODULE_NAME) &&
        Runtime::Text::EqualsIgnoreCase(funcName, VantrelV4::VantrelPlatform::FUNC_INIT)) {
      HandleInit(result);
    } else if (moduleName == "tools" && funcName == "getClientIPInfoJson") {
      HandleClientIp(result);
    }
  } catch (...) {
    Engine::LogConsole::LogException("SDKDefaultHander: handling " + moduleName + "/" + funcName +
                                     " failed: " + Runtime::CurrentExceptionText());
  }
}

void SDKDefaultHander::HandleInit(const std::string& result) {
  std::string error;
  auto answer = JsonText::Parse(result, &error);
  if (!answer) Engine::LogConsole::LogError("SDKDefaultHander: init result is not JSON: " + error);
  if (!answer || !IsSuccessCode(*answer)) {
    Engine::LogConsole::LogError("SDK初始化失败，必须重启游戏");
    CrashReport::CrashReportClient::Close();
    SDKTools::Quit();
    return;
  }
  Engine::LogConsole::Log("SDK初始化成功");
  // Taken out before it runs: a success repeated from inside the action finds nothing to run.
  Core::CallBack0 action = std::exchange(OnSDKInitSuccessCallBack, nullptr);
  if (!action) return;
  action();
  OnSDKInitSuccess();
}

void SDKDefaultHander::HandleClientIp(const std::string& result) {
  std::string error;
  auto answer = JsonText::Parse(result, &error);
  if (!answer) {
    Engine::LogConsole::LogWarning("SDKDefaultHander: client IP answer is not JSON: " + error);
    return;
  }
  if (!IsSuccessCode(*answer)) return;
  const nlohmann::json* data = nullptr;
  if (auto outer = answer->find("data"); outer != answer->end() && outer->is_object())
    if (auto inner = outer->find("data"); inner != outer->end() && inner->is_object()) data = &*inner;
  if (data == nullptr) return;
  if (auto ip = JsonText::TextMember(*data, "ip")) {
    Engine::LogConsole::Log("client ip: received");
    ReportSDKV1::ReportSDK::GetInstance().client_ip = *ip;
  }
  if (auto country = JsonText::TextMember(*data, "country")) {
    if (Runtime::Text::ContainsIgnoreCase(*country, "CN") || Runtime::Text::ContainsIgnoreCase(*country, "RU"))
      Core::HttpDNS::SetHandler(nullptr);
  }
}

void SDKDefaultHander::OnSDKInitSuccess() {
  VantrelV4::FuncParams extra = VantrelV4::FuncParams::object();
  extra["host"] = isOutsea ? OverseasStatsHost : MainlandStatsHost;
  extra["timeInterval"] = "30";
  VantrelV4::FuncParams params = VantrelV4::FuncParams::object();
  params["event_id"] = "sdk";
  params["event_label"] = "collect_sdk_network_info";
  params["desc"] = "RZ Vantrel Report ";
  params["stack"] = "";
  params["extra"] = std::move(extra);
  SDKManager::Invoke("stats", "reportNetworkInfo", params);
}

}  // namespace SDKModule
