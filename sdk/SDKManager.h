// The gate every SDK call passes, and the scene component that receives the SDK's result messages.
#pragma once

#include "platform/engine/Component.h"
#include "sdk/ICallBackManager.h"
#include "sdk/Vantrel.h"

#include <memory>
#include <string>

namespace SDKModule {

// The component sits on the scene object named ObjectName, to which the Java side sends results by
// message ("CallBack" with one text); when it wakes it keeps its object across scene loads.
// Every call operation passes to the SDK only while both IsUseSDK and IsSDKInitialized are true;
// otherwise nothing is called and the neutral result (false, 0, 0.0, the empty text) comes back at once.
// The flags may be read on any thread; the calls run on the caller's thread (the main thread here).
class SDKManager : public Engine::Component {
 public:
  static constexpr const char* ObjectName = "SDKManager";

  SDKManager();

  // The SDK is used at all; false until InitSDK sets it.
  static bool IsUseSDK();
  // The SDK has finished its start; set by the launcher, false at start.
  static bool IsSDKInitialized();
  static void SetIsSDKInitialized(bool initialized);

  // Sets IsUseSDK; when true starts the binding with ObjectName and `callBack` as receiver.
  static void InitSDK(bool isUseSDK, std::shared_ptr<VantrelV4::ICallBackManager> callBack);
  // While IsUseSDK: replaces the primary receiver / sets the second receiver. Otherwise nothing.
  static void SetCallBackImp(std::shared_ptr<VantrelV4::ICallBackManager> callBack);
  static void SetCallBackImp2(std::shared_ptr<VantrelV4::ICallBackManager> callBack);

  static void Invoke(const std::string& moduleName, const std::string& funcName,
                     const VantrelV4::FuncParams& funcParams = nullptr);
  static bool InvokeBool(const std::string& moduleName, const std::string& funcName,
                         const VantrelV4::FuncParams& funcParams = nullptr);
  static int InvokeInt(const std::string& moduleName, const std::string& funcName,
                       const VantrelV4::FuncParams& funcParams = nullptr);
  static float InvokeFloat(const std::string& moduleName, const std::string& funcName,
                           const VantrelV4::FuncParams& funcParams = nullptr);
  static std::string InvokeString(const std::string& moduleName, const std::string& funcName,
                                  const VantrelV4::FuncParams& funcParams = nullptr);
  // Switches the SDK's own log output.
  static void OpenLog(bool isShow);
  // Tells the SDK to disable a module.
  static void ForbidMoudle(const std::string& moduleName);

  // The Java side's entry (message "CallBack"): logs "SDK Callback:" with the module and function names
  // (never the result, which can carry login tokens), then hands the message to AndroidCallVantrel.
  void CallBack(const std::string& msg);

  // Tests: both flags back to false.
  static void ResetForTests();

 protected:
  void OnWake() override;
};

}  // namespace SDKModule
