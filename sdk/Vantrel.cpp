// The SDK binding's facade.
#include "sdk/Vantrel.h"

#include "sdk/ErrorCode.h"
#include "sdk/JsonText.h"
#include "sdk/VantrelCallAndroid.h"

#include <exception>
#include <mutex>

namespace VantrelV4 {
namespace {

std::mutex& InstanceLock() {
  static std::mutex lock;
  return lock;
}
std::unique_ptr<Vantrel>& Instance() {
  static std::unique_ptr<Vantrel> mOpenApi;
  return mOpenApi;
}

}  // namespace

Vantrel& Vantrel::getInstance() {
  std::lock_guard guard(InstanceLock());
  auto& instance = Instance();
  if (!instance) instance.reset(new Vantrel());
  return *instance;
}

void Vantrel::ResetForTests() {
  std::lock_guard guard(InstanceLock());
  Instance().reset();
}

std::string Vantrel::EncodeParams(const FuncParams& funcParams) {
  if (funcParams.is_null()) return {};
  return SDKModule::JsonText::Compact(funcParams);
}

void Vantrel::Init(const std::string& objectName, std::shared_ptr<ICallBackManager> callback) {
  if (!callbackImp) callbackImp = std::move(callback);
  try {
    VantrelCallAndroid::getInstance().SetSceneObject(objectName);
  } catch (const std::exception& failure) {
    if (auto receiver = callbackImp) receiver->OnException(ErrorCode::INIT_FAILED, failure.what());
  } catch (...) {
    if (auto receiver = callbackImp) receiver->OnException(ErrorCode::INIT_FAILED, "unknown failure");
  }
}

void Vantrel::Invoke(const std::string& moduleName, const std::string& funcName, const FuncParams& funcParams) {
  VantrelCallAndroid::getInstance().Invoke(moduleName, funcName, EncodeParams(funcParams));
}

int Vantrel::InvokeInt(const std::string& moduleName, const std::string& funcName, const FuncParams& funcParams) {
  return VantrelCallAndroid::getInstance().InvokeInt(moduleName, funcName, EncodeParams(funcParams));
}

bool Vantrel::InvokeBool(const std::string& moduleName, const std::string& funcName, const FuncParams& funcParams) {
  return VantrelCallAndroid::getInstance().InvokeBool(moduleName, funcName, EncodeParams(funcParams));
}

float Vantrel::InvokeFloat(const std::string& moduleName, const std::string& funcName, const FuncParams& funcParams) {
  return VantrelCallAndroid::getInstance().InvokeFloat(moduleName, funcName, EncodeParams(funcParams));
}

std::string Vantrel::InvokeString(const std::string& moduleName, const std::string& funcName,
                                  const FuncParams& funcParams) {
  return VantrelCallAndroid::getInstance().InvokeString(moduleName, funcName, EncodeParams(funcParams));
}

void Vantrel::OpenLog(bool isShow) { VantrelCallAndroid::getInstance().OpenLog(isShow); }

void Vantrel::ForbidMoudle(const std::string& moduleName) {
  VantrelCallAndroid::getInstance().ForbidMoudle(moduleName);
}

}  // namespace VantrelV4
