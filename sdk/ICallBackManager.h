// The receiver of the SDK's results and failures.
#pragma once

#include <string>

namespace VantrelV4 {

// Implemented by whoever listens to the SDK (the launcher's SDKDefaultHander, the downloaded logic).
// Calls arrive on the main thread in this system, but a receiver must tolerate any thread.
class ICallBackManager {
 public:
  virtual ~ICallBackManager() = default;

  // A result of `funcName` of `moduleName`; `result` is the function's result text (often JSON text).
  virtual void OnCallBack(const std::string& moduleName, const std::string& funcName, const std::string& result) = 0;
  // A failure of the bridge: `code` is one of ErrorCode's values.
  virtual void OnException(int code, const std::string& msg) = 0;
};

}  // namespace VantrelV4
