// Building and submitting the launch-step report.
#include "sdk/ReportSDK.h"

#include "core/TextFormat.h"
#include "platform/android/ClassHandle.h"
#include "platform/android/DeviceFacts.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"
#include "sdk/JsonText.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKTools.h"
#include "sdk/UrlEscaper.h"
#include "sdk/Vantrel.h"

#include <stdexcept>

namespace ReportSDKV1 {
namespace {

constexpr const char* kReporterClass = "appsdk.quornell.appsdk.ReportSDK";

struct Field {
  const char* key;
  std::string ReportSDK::*member;
};

// Report order.
constexpr Field kFields[] = {
    {"gameid", &ReportSDK::gameid},
    {"jailbreak", &ReportSDK::jailbreak},
    {"net_type", &ReportSDK::net_type},
    {"net_operator", &ReportSDK::net_operator},
    {"phone_number", &ReportSDK::phone_number},
    {"resolution", &ReportSDK::resolution},
    {"is_notify", &ReportSDK::is_notify},
    {"total_mem_size", &ReportSDK::total_mem_size},
    {"availabel_mem_size", &ReportSDK::availabel_mem_size},
    {"total_disk_size", &ReportSDK::total_disk_size},
    {"availabel_disk_size", &ReportSDK::availabel_disk_size},
    {"is_vpn", &ReportSDK::is_vpn},
    {"client_ip", &ReportSDK::client_ip},
    {"country", &ReportSDK::country},
    {"language", &ReportSDK::language},
    {"game_ver", &ReportSDK::game_ver},
    {"bundle_id", &ReportSDK::bundle_id},
    {"op_id", &ReportSDK::op_id},
    {"opgame_id", &ReportSDK::opgame_id},
    {"server_id", &ReportSDK::server_id},
    {"server_type", &ReportSDK::server_type},
    {"account", &ReportSDK::account},
    {"account_regtime", &ReportSDK::account_regtime},
    {"account_first_ingame_time", &ReportSDK::account_first_ingame_time},
    {"role_id", &ReportSDK::role_id},
    {"role_name", &ReportSDK::role_name},
    {"role_level", &ReportSDK::role_level},
    {"role_regtime", &ReportSDK::role_regtime},
    {"role_power", &ReportSDK::role_power},
    {"role_unionid", &ReportSDK::role_unionid},
    {"role_paid", &ReportSDK::role_paid},
    {"role_type", &ReportSDK::role_type},
    {"ad_user", &ReportSDK::ad_user},
    {"extra_1", &ReportSDK::extra_1},
    {"extra_2", &ReportSDK::extra_2},
    {"extra_4", &ReportSDK::extra_4},
    {"extra_7", &ReportSDK::extra_7},
    {"extra_8", &ReportSDK::extra_8},
    {"extra_9", &ReportSDK::extra_9},
    {"extra_10", &ReportSDK::extra_10},
    {"morvish_id", &ReportSDK::morvish_id},
    {"shumei_id", &ReportSDK::shumei_id},
    {"fingerprint_id", &ReportSDK::fingerprint_id},
    {"client_id", &ReportSDK::client_id},
    {"device_id", &ReportSDK::device_id},
};

// Device information members and the fields they fill.
constexpr Field kDeviceInfo[] = {
    {"net_type", &ReportSDK::net_type},
    {"net_operator", &ReportSDK::net_operator},
    {"language", &ReportSDK::language},
    {"jailbreak", &ReportSDK::jailbreak},
    {"is_vpn", &ReportSDK::is_vpn},
    {"is_notify", &ReportSDK::is_notify},
    {"phone_number", &ReportSDK::phone_number},
    {"resolution", &ReportSDK::resolution},
    {"available_disk_size", &ReportSDK::availabel_disk_size},
    {"available_mem_size", &ReportSDK::availabel_mem_size},
    {"total_disk_size", &ReportSDK::total_disk_size},
    {"total_mem_size", &ReportSDK::total_mem_size},
};

std::unique_ptr<ReportSDK>& Instance() {
  static std::unique_ptr<ReportSDK> instance;
  return instance;
}

bool OnAndroid() { return Engine::Application::CurrentPlatform() == Engine::Platform::AndroidDevice; }

std::string Ask(const char* moduleName, const char* funcName) {
  return VantrelV4::Vantrel::getInstance().InvokeString(moduleName, funcName);
}

// An id answer: "0" and the empty text mean unknown.
std::string IdAnswer(std::string answer) { return answer == "0" ? std::string() : answer; }

std::string MemberText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return {};
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ReportSDK& ReportSDK::GetInstance() {
  auto& instance = Instance();
  if (!instance) instance.reset(new ReportSDK());
  return *instance;
}

void ReportSDK::ResetForTests() { Instance().reset(); }

ReportSDK::ReportSDK() : mainThreadId(std::this_thread::get_id()) {}

Android::ObjectHandle* ReportSDK::Reporter() {
  if (!OnAndroid()) return nullptr;
  if (!javaObject) {
    Android::ClassHandle reporterClass(kReporterClass);
    auto shared = reporterClass.CallStatic<Android::ObjectHandle>("getInstance");
    if (shared.IsNull()) return nullptr;
    javaObject = std::make_unique<Android::ObjectHandle>(std::move(shared));
  }
  return javaObject.get();
}

std::string ReportSDK::GetGLVersion() {
  try {
    if (auto* reporter = Reporter()) return reporter->Call<std::string>("getGLESVersion");
  } catch (...) {
    Engine::LogConsole::LogError("ReportSDK: getGLESVersion failed: " + Runtime::CurrentExceptionText());
  }
  return {};
}

std::string ReportSDK::GraphicsFacts() {
  const Android::DeviceFacts& device = Android::DeviceFacts::Current();
  nlohmann::ordered_json facts;
  facts["graphicsDeviceName"] = device.graphicsDeviceName;
  facts["graphicsDeviceType"] = device.graphicsDeviceType;
  facts["isEmulator"] = Core::ToText(SDKModule::SDKTools::IsEmulatorDevice());
  facts["astc"] = Core::ToText(device.supportsASTC4x4);
  facts["gpuInstancing"] = Core::ToText(device.supportsInstancing);
  facts["GLVersion"] = GetGLVersion();
  facts["IntPtr"] = Core::ToText(sizeof(void*));
  return SDKModule::JsonText::Compact(facts);
}

void ReportSDK::CollectStaticData() {
  if (std::this_thread::get_id() != mainThreadId || !SDKModule::SDKManager::IsSDKInitialized()) return;
  if (gameid.empty()) {
    gameid = SDKModule::SDKTools::GetGameId();
    game_ver = Ask("tools", "getVersionName");
    bundle_id = "0";
    op_id = SDKModule::SDKTools::GetOpId();
    opgame_id = SDKModule::SDKTools::GetOpGameId();
    extra_7 = GraphicsFacts();
  }
  fingerprint_id = IdAnswer(Ask("collectsdk", "getFingerprintId"));
}

void ReportSDK::CollectDynamicData() {
  if (!SDKModule::SDKManager::IsSDKInitialized()) return;
  country = Ask("tools", "getCountry");
  const std::string answer = Ask("stats", "getDeviceInfo");
  if (!answer.empty()) {
    std::string error;
    auto info = SDKModule::JsonText::Parse(answer, &error);
    if (!info) throw std::runtime_error("device information is not JSON: " + error);
    if (info->is_object())
      for (const Field& field : kDeviceInfo)
        if (auto found = info->find(field.key); found != info->end()) this->*field.member = MemberText(*found);
  }
  if (device_id.empty()) device_id = IdAnswer(Ask("tools", "getNewDeviceId"));
  if (morvish_id.empty()) morvish_id = IdAnswer(Ask("tools", "getMorvishId"));
  if (shumei_id.empty()) shumei_id = IdAnswer(Ask("tools", "getShuMeiId"));
  if (client_id.empty()) client_id = IdAnswer(Ask("collectsdk", "getClientId"));
}

std::string ReportSDK::AppendExtra(const std::string& str, bool isKeyStep, const std::string& logType) {
  try {
    CollectStaticData();
    CollectDynamicData();
  } catch (const std::exception& failure) {
    Engine::LogConsole::LogError("ReportSDK: report " + str + " failed: " + failure.what());
    return {};
  }
  std::string text = str + "&is_key_loading_step=" + (isKeyStep ? "1" : "0");
  if (!logType.empty()) text += "&log_type=" + logType;
  for (const Field& field : kFields) {
    const std::string& value = this->*field.member;
    if (value.empty()) continue;
    text += "&";
    text += field.key;
    text += "=";
    // Every value is escaped, the total disk size too: it comes from the device's answer, and an "&" in it
    // would add fields to the report. A plain size text is the same escaped or not.
    text += SDKModule::UrlEscaper::EscapeURL(value);
  }
  text += "&battery_remain=" + Core::ToText(Android::DeviceFacts::Current().batteryLevel);
  return text;
}

void ReportSDK::SubmitAsync(const std::string& str, bool isKeyStep, const std::string& logType) {
  const std::string text = AppendExtra(str, isKeyStep, logType);
  if (text.empty()) return;
  try {
    if (auto* reporter = Reporter()) reporter->Call<void>("submitAsync", text);
  } catch (...) {
    Engine::LogConsole::LogError("ReportSDK: report " + str + " not sent: " + Runtime::CurrentExceptionText());
  }
}

}  // namespace ReportSDKV1
