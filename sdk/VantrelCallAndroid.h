// The Java-side caller of the SDK binding: static calls of the publisher's bridge class, through its instance.
#pragma once

#include "platform/android/ObjectHandle.h"

#include <exception>
#include <memory>
#include <string>

namespace VantrelV4 {

// A lazily created single instance. On Android it makes one object of the bridge class, with no
// constructor arguments, when it is created and keeps it for the process; every Java call is a static
// method of that class, made through it. Elsewhere it holds none and every call does nothing with the
// neutral result. The invoke calls, OpenLog and ForbidMoudle swallow every Java failure and return the neutral
// result without logging (0, false, 0.0, the empty text); SetSceneObject and SetReceiveCallBack pass
// failures to the caller. Calls run on the caller's thread (the main thread in this system).
class VantrelCallAndroid {
 public:
  static constexpr const char* BridgeClassName = "com.qn.engine.QnSDK";

  static VantrelCallAndroid& getInstance();

  // Java "setGameObject" with the object name and methodName. On Android without the bridge object it
  // raises the failure met when it was made (the class missing, or its constructor failing).
  void SetSceneObject(const std::string& objectName);
  // Java "setReceiveCallBack": acknowledges a repeated initialisation result.
  void SetReceiveCallBack();

  void Invoke(const std::string& moduleName, const std::string& funcName, const std::string& json);
  int InvokeInt(const std::string& moduleName, const std::string& funcName, const std::string& json);
  bool InvokeBool(const std::string& moduleName, const std::string& funcName, const std::string& json);
  float InvokeFloat(const std::string& moduleName, const std::string& funcName, const std::string& json);
  std::string InvokeString(const std::string& moduleName, const std::string& funcName, const std::string& json);
  void OpenLog(bool isShow);
  void ForbidMoudle(const std::string& moduleName);

  // Tests: forgets the instance (and its handle); the next getInstance makes a bridge object again.
  static void ResetForTests();

  std::string methodName = "CallBack";                 // the result receiver's method on the scene object
  std::unique_ptr<Android::ObjectHandle> curActivity;  // the bridge object; null off Android or when not made

 private:
  VantrelCallAndroid();

  template <class R, class... A>
  R CallQuiet(R neutral, const char* method, const A&... args);

  bool onAndroid_ = false;     // the platform was Android when the instance was created
  std::exception_ptr lookupFailure_;  // why curActivity is null on Android; null otherwise
};

}  // namespace VantrelV4
