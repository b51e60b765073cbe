// The launch-step report: the step and every known device, publisher and player fact, for the launch reporter.
#pragma once

#include "platform/android/ObjectHandle.h"

#include <memory>
#include <string>
#include <thread>

namespace ReportSDKV1 {

// A lazily created single instance. Main thread; the fields are not locked. The facts come from the
// SDK through the facade VantrelV4::Vantrel directly (not SDKManager's gate): they are gathered only
// while SDKModule::SDKManager::IsSDKInitialized, and the static ones only on the thread that created
// the instance. Fields left empty are left out of the report.
class ReportSDK {
 public:
  static ReportSDK& GetInstance();

  // Builds the report text (AppendExtra) and hands it to the Java reporter's "submitAsync" (on Android;
  // elsewhere nothing is sent). A report that cannot be built or handed over is logged as an error and
  // dropped: reporting never stops the caller.
  void SubmitAsync(const std::string& str, bool isKeyStep, const std::string& logType);
  // CollectStaticData and CollectDynamicData, then the text: `str`, "&is_key_loading_step=" and 1 or 0,
  // "&log_type=" + logType when not empty, "&" + key + "=" + escaped value for every non-empty field in
  // report order ("total_disk_size" unescaped), "&battery_remain=" + the battery level. A device
  // information answer that is not JSON fails the report: the failure is logged (kind and offset only)
  // and the result is the empty text.
  std::string AppendExtra(const std::string& str, bool isKeyStep, const std::string& logType);
  // Fills the facts asked once ("gameid", "game_ver", "bundle_id", "op_id", "opgame_id", "extra_7")
  // while "gameid" is empty, and refreshes "fingerprint_id".
  void CollectStaticData();
  // Refreshes "country" and the device information, and asks for the device ids still unknown. Throws
  // std::runtime_error (kind and offset only) when the device information is not JSON.
  void CollectDynamicData();
  // The Java reporter's graphics API version text; empty off Android or when the reporter fails.
  std::string GetGLVersion();

  // Tests: forgets the instance and the reporter's handle.
  static void ResetForTests();

  // Report fields, in report order (the names are the report keys).
  std::string gameid, jailbreak, net_type, net_operator, phone_number, resolution, is_notify, total_mem_size,
      availabel_mem_size, total_disk_size, availabel_disk_size, is_vpn, client_ip, country, language, game_ver,
      bundle_id, op_id, opgame_id, server_id, server_type, account, account_regtime, account_first_ingame_time,
      role_id, role_name, role_level, role_regtime, role_power, role_unionid, role_paid, role_type, ad_user,
      extra_1, extra_2, extra_4, extra_7, extra_8, extra_9, extra_10, morvish_id, shumei_id, fingerprint_id,
      client_id, device_id;

 private:
  ReportSDK();
  // The graphics facts as compact JSON.
  std::string GraphicsFacts();
  // The Java reporter's shared instance, fetched on first use and kept; null when unavailable.
  Android::ObjectHandle* Reporter();

  std::thread::id mainThreadId;                     // the creating thread
  std::unique_ptr<Android::ObjectHandle> javaObject;  // null until first fetched
};

}  // namespace ReportSDKV1
