// Stand-in of the publisher SDK's Java bridge class, with a scripted SDK behind it.
#pragma once

#include "platform/android/JavaValue.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Android {

// How the scripted SDK answers its start ("setGameObject").
enum class SdkInitOutcome {
  Success,  // a "platform"/"init" result with code 1
  Failure,  // a "platform"/"init" result with code 0
  NotJson,  // a "platform"/"init" result whose result text is not JSON
  Never,    // no initialisation result at all
};

// What a test or the device settings file makes the SDK do.
struct SdkScript {
  using Key = std::pair<std::string, std::string>;  // module, function

  SdkInitOutcome initOutcome = SdkInitOutcome::Success;  // the start's result
  int initDelayFrames = 2;           // looper turns between "setGameObject" and the init result
  bool initFromWorker = false;       // the init result is sent from a thread-pool thread
  bool failSetGameObject = false;    // "setGameObject" raises on the Android side
  std::map<Key, JavaValue> answers;  // results of the invoke calls; absent: 0, false, 0.0 or ""
  std::set<Key> failing;             // invoke calls that raise on the Android side

  // Reads {"init": "success"|"failure"|"notJson"|"never", "initDelayFrames": n, "initFromWorker": b,
  // "failSetGameObject": b, "answers": [{"module", "function", "value"}], "failing": [{"module",
  // "function"}]}; absent members keep their defaults. Values: JSON text, integer (int), real (float),
  // boolean. Throws nlohmann's exceptions for members of the wrong type.
  static SdkScript FromJson(const nlohmann::json& settings);
};

// One call the system made into the bridge class, as received.
struct SdkCall {
  std::string method;    // the Java static method: "invoke", "invokeString", "setGameObject", ...
  std::string module;    // invoke calls: the module; "setGameObject": the object name; "forbidMoudle": the module
  std::string function;  // invoke calls: the function; "setGameObject": the callback method name
  std::string params;    // invoke calls: the JSON text exactly as passed; "openLog": "true" or "false"
};

// Installs the class ClassName in JavaRegistry with a constructor without arguments (its only one) and
// the static methods "setGameObject", "setReceiveCallBack", "invoke", "invokeInt", "invokeBool",
// "invokeFloat", "invokeString", "openLog" and "forbidMoudle". Every call is logged. After "setGameObject" the SDK sends its initialisation result
// to that object and method through SceneMessenger, initDelayFrames looper turns later (from a pool
// thread when initFromWorker). Thread-safe.
class QnSdkBridge {
 public:
  static constexpr const char* ClassName = "com.qn.engine.QnSDK";

  // Replaces an installed bridge class. The returned object stays valid after Uninstall.
  static std::shared_ptr<QnSdkBridge> Install(SdkScript script = {});
  static void Uninstall();

  // The result message the SDK sends for its start, with the result text of `outcome`.
  static std::string InitResultMessage(SdkInitOutcome outcome);
  // A result message: {"modulename", "methodname", "result"}.
  static std::string ResultMessage(const std::string& module, const std::string& function,
                                   const std::string& result);

  std::vector<SdkCall> Calls() const;
  // Bridge objects made since Install.
  int InstanceCount() const;
  // Calls of one Java method, and invoke calls of one module and function (any invoke method).
  int CountCalls(const std::string& method) const;
  int CountInvokes(const std::string& module, const std::string& function) const;

  void SetAnswer(const std::string& module, const std::string& function, JavaValue answer);
  // Sends a result message to the object and method of the last "setGameObject" now (delivered on the
  // looper's next turn); dropped when "setGameObject" never came.
  void SendResult(const std::string& module, const std::string& function, const std::string& result);
  void SendMessageText(const std::string& text);  // any text, JSON or not, to the same receiver

 private:
  struct State;
  explicit QnSdkBridge(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;  // shared with the installed class's methods
};

}  // namespace Android
