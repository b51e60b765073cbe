// The launcher's receiver of SDK results: moved to the main thread; the start result and the client-IP answer.
#pragma once

#include "core/CallBack.h"
#include "sdk/ICallBackManager.h"

#include <memory>
#include <string>

namespace SDKModule {

// Held through a shared_ptr (as every receiver is): queued work keeps the handler alive until it ran.
class SDKDefaultHander : public VantrelV4::ICallBackManager, public std::enable_shared_from_this<SDKDefaultHander> {
 public:
  // The statistics endpoints handed to the SDK's network monitor.
  static constexpr const char* OverseasStatsHost = "netmon-global.vantrel-stats.net";
  static constexpr const char* MainlandStatsHost = "netmon.vantrel-stats.cn";

  SDKDefaultHander(bool isOutsea, Core::CallBack0 callBack);

  // Any thread: queues MainThreadHandleCall with Core::ThreadHelper::QueueOnMainThread (at once on the
  // main thread).
  void OnCallBack(const std::string& moduleName, const std::string& funcName, const std::string& result) override;
  // Logs the error "SDK OnException : (code):msg" on the caller's thread.
  void OnException(int code, const std::string& msg) override;

  // Main thread. Logs the module and function names (never the result). "platform"/"init" (any case):
  // a result that is not JSON, or whose "code" is not the integer 1, is an initialisation failure: the
  // error "SDK初始化失败，必须重启游戏", the crash-report client closed, the application quit. Code 1:
  // "SDK初始化成功", then, once only, the success action and OnSDKInitSuccess. "tools"/
  // "getClientIPInfoJson" with code 1: its data.data "ip" becomes the report's client_ip, and a "country"
  // holding "CN" or "RU" (any case) removes the DNS-over-HTTPS fallback. Anything else is ignored.
  // Never throws: a failure is logged without the result text.
  void MainThreadHandleCall(const std::string& moduleName, const std::string& funcName, const std::string& result);

  // SDK call "stats"/"reportNetworkInfo" with the statistics endpoint for the SDK's network monitor.
  void OnSDKInitSuccess();

  bool isOutsea;                            // the overseas statistics endpoint is used
  Core::CallBack0 OnSDKInitSuccessCallBack; // run once on initialisation success; empty afterwards

 private:
  void HandleInit(const std::string& result);
  void HandleClientIp(const std::string& result);
};

}  // namespace SDKModule
