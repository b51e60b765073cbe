// The SDK gate and the result-receiving component.
#include "sdk/SDKManager.h"

#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "sdk/AndroidCallVantrel.h"
#include "sdk/JsonText.h"

#include <any>
#include <atomic>

namespace SDKModule {
namespace {

std::atomic<bool> isUseSDK{false};          // set by InitSDK
std::atomic<bool> isSDKInitialized{false};  // set by the launcher

bool Open() { return isUseSDK.load() && isSDKInitialized.load(); }

}  // namespace

SDKManager::SDKManager() {
  Answer("CallBack", [this](const std::any& argument) {
    const auto* text = std::any_cast<std::string>(&argument);
    CallBack(text ? *text : std::string());
  });
}

void SDKManager::OnWake() {
  if (auto* owner = Owner()) owner->KeepAcrossLoads();
}

bool SDKManager::IsUseSDK() { return isUseSDK.load(); }
bool SDKManager::IsSDKInitialized() { return isSDKInitialized.load(); }
void SDKManager::SetIsSDKInitialized(bool initialized) { isSDKInitialized.store(initialized); }

void SDKManager::ResetForTests() {
  isUseSDK.store(false);
  isSDKInitialized.store(false);
}

void SDKManager::InitSDK(bool isUse, std::shared_ptr<VantrelV4::ICallBackManager> callBack) {
  isUseSDK.store(isUse);
  if (isUse) VantrelV4::Vantrel::getInstance().Init(ObjectName, std::move(callBack));
}

void SDKManager::SetCallBackImp(std::shared_ptr<VantrelV4::ICallBackManager> callBack) {
  if (isUseSDK.load()) VantrelV4::Vantrel::getInstance().callbackImp = std::move(callBack);
}

void SDKManager::SetCallBackImp2(std::shared_ptr<VantrelV4::ICallBackManager> callBack) {
  if (isUseSDK.load()) VantrelV4::Vantrel::getInstance().callbackImp2 = std::move(callBack);
}

void SDKManager::Invoke(const std::string& moduleName, const std::string& funcName,
                        const VantrelV4::FuncParams& funcParams) {
  if (Open()) VantrelV4::Vantrel::getInstance().Invoke(moduleName, funcName, funcParams);
}

bool SDKManager::InvokeBool(const std::string& moduleName, const std::string& funcName,
                            const VantrelV4::FuncParams& funcParams) {
  return Open() && VantrelV4::Vantrel::getInstance().InvokeBool(moduleName, funcName, funcParams);
}

int SDKManager::InvokeInt(const std::string& moduleName, const std::string& funcName,
                          const VantrelV4::FuncParams& funcParams) {
  return Open() ? VantrelV4::Vantrel::getInstance().InvokeInt(moduleName, funcName, funcParams) : 0;
}

float SDKManager::InvokeFloat(const std::string& moduleName, const std::string& funcName,
                              const VantrelV4::FuncParams& funcParams) {
  return Open() ? VantrelV4::Vantrel::getInstance().InvokeFloat(moduleName, funcName, funcParams) : 0.0f;
}

std::string SDKManager::InvokeString(const std::string& moduleName, const std::string& funcName,
                                     const VantrelV4::FuncParams& funcParams) {
  return Open() ? VantrelV4::Vantrel::getInstance().InvokeString(moduleName, funcName, funcParams) : std::string();
}

void SDKManager::OpenLog(bool isShow) {
  if (Open()) VantrelV4::Vantrel::getInstance().OpenLog(isShow);
}

void SDKManager::ForbidMoudle(const std::string& moduleName) {
  if (Open()) VantrelV4::Vantrel::getInstance().ForbidMoudle(moduleName);
}

void SDKManager::CallBack(const std::string& msg) {
  std::string error;
  auto message = JsonText::Parse(msg, &error);
  if (message) {
    const std::string moduleName = JsonText::TextMember(*message, "modulename").value_or("");
    const std::string funcName = JsonText::TextMember(*message, "methodname").value_or("");
    Engine::LogConsole::Log("SDK Callback:" + moduleName + " " + funcName);
  } else {
    Engine::LogConsole::Log("SDK Callback: unreadable message (" + error + ")");
  }
  VantrelV4::Classes::AndroidCallVantrel::GetInstance().CallBack(msg);
}

}  // namespace SDKModule
