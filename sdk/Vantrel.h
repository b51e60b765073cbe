// The SDK binding's facade: parameter dictionaries become compact JSON, calls go to the Java-side caller.
#pragma once

#include "sdk/ICallBackManager.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace VantrelV4 {

// A call's parameter dictionary: a JSON object whose members keep their insertion order (nested
// objects are nested dictionaries). A null value stands for no dictionary at all.
using FuncParams = nlohmann::ordered_json;

// A lazily created single instance holding the result receivers. Not gated: SDKModule::SDKManager is
// the gate every caller uses. Main thread.
class Vantrel {
 public:
  static Vantrel& getInstance();

  // Keeps `callback` as the primary receiver unless one is set already (the first one stays), then
  // registers `objectName` as the scene object that receives results. A failure of that registration
  // reaches the primary receiver, when there is one, as OnException(ErrorCode::INIT_FAILED, message).
  void Init(const std::string& objectName, std::shared_ptr<ICallBackManager> callback);

  void Invoke(const std::string& moduleName, const std::string& funcName, const FuncParams& funcParams = nullptr);
  int InvokeInt(const std::string& moduleName, const std::string& funcName, const FuncParams& funcParams = nullptr);
  bool InvokeBool(const std::string& moduleName, const std::string& funcName, const FuncParams& funcParams = nullptr);
  float InvokeFloat(const std::string& moduleName, const std::string& funcName,
                    const FuncParams& funcParams = nullptr);
  std::string InvokeString(const std::string& moduleName, const std::string& funcName,
                           const FuncParams& funcParams = nullptr);
  void OpenLog(bool isShow);
  void ForbidMoudle(const std::string& moduleName);

  // The JSON text a call carries: the empty text for no dictionary, else compact JSON.
  static std::string EncodeParams(const FuncParams& funcParams);

  // Tests: forgets the instance and its receivers.
  static void ResetForTests();

  std::shared_ptr<ICallBackManager> callbackImp;   // null; the primary receiver
  std::shared_ptr<ICallBackManager> callbackImp2;  // null; a second receiver for the downloaded logic

 private:
  Vantrel() = default;
};

}  // namespace VantrelV4
