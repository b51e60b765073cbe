// Static calls into the publisher's Java bridge class, through the one bridge object.
#include "sdk/VantrelCallAndroid.h"

#include "platform/engine/Application.h"

#include <mutex>

namespace VantrelV4 {
namespace {

std::mutex& InstanceLock() {
  static std::mutex lock;
  return lock;
}
std::unique_ptr<VantrelCallAndroid>& Instance() {
  static std::unique_ptr<VantrelCallAndroid> mCallAndroid;
  return mCallAndroid;
}

}  // namespace

VantrelCallAndroid& VantrelCallAndroid::getInstance() {
  std::lock_guard guard(InstanceLock());
  auto& instance = Instance();
  if (!instance) instance.reset(new VantrelCallAndroid());
  return *instance;
}

void VantrelCallAndroid::ResetForTests() {
  std::lock_guard guard(InstanceLock());
  Instance().reset();
}

VantrelCallAndroid::VantrelCallAndroid() {
  onAndroid_ = Engine::Application::CurrentPlatform() == Engine::Platform::AndroidDevice;
  if (!onAndroid_) return;
  try {
    curActivity = std::make_unique<Android::ObjectHandle>(Android::ObjectHandle::New(BridgeClassName));
  } catch (...) {
    lookupFailure_ = std::current_exception();
  }
}

template <class R, class... A>
R VantrelCallAndroid::CallQuiet(R neutral, const char* method, const A&... args) {
  if (!curActivity) return neutral;
  try {
    return curActivity->CallStatic<R>(method, args...);
  } catch (...) {
    return neutral;
  }
}

void VantrelCallAndroid::SetSceneObject(const std::string& objectName) {
  if (!curActivity) {
    if (onAndroid_ && lookupFailure_) std::rethrow_exception(lookupFailure_);
    return;
  }
  curActivity->CallStatic<void>("setGameObject", objectName, methodName);
}

void VantrelCallAndroid::SetReceiveCallBack() {
  if (curActivity) curActivity->CallStatic<void>("setReceiveCallBack");
}

void VantrelCallAndroid::Invoke(const std::string& moduleName, const std::string& funcName,
                                const std::string& json) {
  if (!curActivity) return;
  try {
    curActivity->CallStatic<void>("invoke", moduleName, funcName, json);
  } catch (...) {
  }
}

int VantrelCallAndroid::InvokeInt(const std::string& moduleName, const std::string& funcName,
                                  const std::string& json) {
  return CallQuiet<int>(0, "invokeInt", moduleName, funcName, json);
}

bool VantrelCallAndroid::InvokeBool(const std::string& moduleName, const std::string& funcName,
                                    const std::string& json) {
  return CallQuiet<bool>(false, "invokeBool", moduleName, funcName, json);
}

float VantrelCallAndroid::InvokeFloat(const std::string& moduleName, const std::string& funcName,
                                      const std::string& json) {
  return CallQuiet<float>(0.0f, "invokeFloat", moduleName, funcName, json);
}

std::string VantrelCallAndroid::InvokeString(const std::string& moduleName, const std::string& funcName,
                                             const std::string& json) {
  return CallQuiet<std::string>(std::string(), "invokeString", moduleName, funcName, json);
}

void VantrelCallAndroid::OpenLog(bool isShow) {
  if (!curActivity) return;
  try {
    curActivity->CallStatic<void>("openLog", isShow);
  } catch (...) {
  }
}

void VantrelCallAndroid::ForbidMoudle(const std::string& moduleName) {
  if (!curActivity) return;
  try {
    curActivity->CallStatic<void>("forbidMoudle", moduleName);
  } catch (...) {
  }
}

}  // namespace VantrelV4
