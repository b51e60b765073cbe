// The scripted publisher SDK behind the bridge class stand-in.
#include "platform/android/QnSdkBridge.h"

#include "platform/android/AndroidLooper.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/SceneMessenger.h"
#include "platform/runtime/ThreadPool.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <mutex>

namespace Android {

struct QnSdkBridge::State {
  mutable std::mutex lock;        // guards everything below
  SdkScript script;               // fixed at install, answers changed by SetAnswer
  std::vector<SdkCall> calls;     // in call order
  std::string objectName;         // from the last "setGameObject"; empty before
  std::string methodName;         // from the last "setGameObject"
  int instances = 0;              // bridge objects made

  void Record(SdkCall call) {
    std::lock_guard guard(lock);
    calls.push_back(std::move(call));
  }
  void Send(const std::string& text) {
    std::string object, method;
    {
      std::lock_guard guard(lock);
      object = objectName;
      method = methodName;
    }
    if (!object.empty()) SceneMessenger::Send(object, method, text);
  }
};

namespace {

SdkInitOutcome OutcomeNamed(const std::string& name) {
  if (name == "success") return SdkInitOutcome::Success;
  if (name == "failure") return SdkInitOutcome::Failure;
  if (name == "notJson") return SdkInitOutcome::NotJson;
  if (name == "never") return SdkInitOutcome::Never;
  throw std::invalid_argument("unknown SDK init outcome: " + name);
}

JavaValue ValueOf(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) return value.get<std::int32_t>();
  if (value.is_number_float()) return value.get<float>();
  return std::monostate{};
}

}  // namespace

SdkScript SdkScript::FromJson(const nlohmann::json& settings) {
  SdkScript script;
  if (settings.contains("init")) script.initOutcome = OutcomeNamed(settings.at("init").get<std::string>());
  if (settings.contains("initDelayFrames")) script.initDelayFrames = settings.at("initDelayFrames").get<int>();
  if (settings.contains("initFromWorker")) script.initFromWorker = settings.at("initFromWorker").get<bool>();
  if (settings.contains("failSetGameObject"))
    script.failSetGameObject = settings.at("failSetGameObject").get<bool>();
  if (settings.contains("answers"))
    for (const auto& answer : settings.at("answers"))
      script.answers[{answer.at("module").get<std::string>(), answer.at("function").get<std::string>()}] =
          ValueOf(answer.at("value"));
  if (settings.contains("failing"))
    for (const auto& call : settings.at("failing"))
      script.failing.insert({call.at("module").get<std::string>(), call.at("function").get<std::string>()});
  return script;
}

std::string QnSdkBridge::ResultMessage(const std::string& module, const std::string& function,
                                       const std::string& result) {
  nlohmann::ordered_json message;
  message["modulename"] = module;
  message["methodname"] = function;
  message["result"] = result;
  return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string QnSdkBridge::InitResultMessage(SdkInitOutcome outcome) {
  std::string result;
  switch (outcome) {
    case SdkInitOutcome::Success: result = R"({"code":1,"msg":"init success"})"; break;
    case SdkInitOutcome::Failure: result = R"({"code":0,"msg":"init failed"})"; break;
    case SdkInitOutcome::NotJson:
    case SdkInitOutcome::Never: result = "<html>503 Service Unavailable</html>"; break;
  }
  return ResultMessage("platform", "init", result);
}

std::shared_ptr<QnSdkBridge> QnSdkBridge::Install(SdkScript script) {
  auto state = std::make_shared<State>();
  state->script = std::move(script);
  auto type = JavaClass::Create(ClassName);
  std::weak_ptr<State> weak = state;

  // The bridge's only constructor takes no arguments.
  type->SetConstructor([weak](JavaObject&, const JavaArgs& args) {
    if (!args.empty())
      throw JavaException("java.lang.NoSuchMethodError", std::string(ClassName) + ".<init> takes no arguments");
    if (auto self = weak.lock()) {
      std::lock_guard guard(self->lock);
      ++self->instances;
    }
  });
  type->AddStaticMethod("setGameObject", [weak](const JavaArgs& args) -> JavaValue {
    auto self = weak.lock();
    if (!self) return {};
    SdkCall call{"setGameObject", ArgAs<std::string>(args, 0), ArgAs<std::string>(args, 1), {}};
    self->Record(call);
    SdkScript script;
    {
      std::lock_guard guard(self->lock);
      script = self->script;
      if (!script.failSetGameObject) {
        self->objectName = call.module;
        self->methodName = call.function;
      }
    }
    if (script.failSetGameObject)
      throw JavaException("java.lang.IllegalStateException", "SDK bridge not ready");
    if (script.initOutcome == SdkInitOutcome::Never) return {};
    std::string message = InitResultMessage(script.initOutcome);
    AndroidLooper::Post(
        [weak, message, fromWorker = script.initFromWorker] {
          auto owner = weak.lock();
          if (!owner) return;
          if (!fromWorker) {
            owner->Send(message);
            return;
          }
          Runtime::ThreadPool::QueueUserWorkItem([weak, message](std::any) {
            if (auto worker = weak.lock()) worker->Send(message);
          });
        },
        script.initDelayFrames - 1);
    return {};
  });
  type->AddStaticMethod("setReceiveCallBack", [weak](const JavaArgs&) -> JavaValue {
    if (auto self = weak.lock()) self->Record({"setReceiveCallBack", {}, {}, {}});
    return {};
  });

  // The invoke family: log, then the scripted answer, a scripted failure, or the neutral answer.
  auto addInvoke = [&type, weak](const char* method, JavaValue neutral) {
    type->AddStaticMethod(method, [weak, method, neutral](const JavaArgs& args) -> JavaValue {
      auto self = weak.lock();
      if (!self) return neutral;
      SdkCall call{method, ArgAs<std::string>(args, 0), ArgAs<std::string>(args, 1), ArgAs<std::string>(args, 2)};
      self->Record(call);
      std::lock_guard guard(self->lock);
      const SdkScript::Key key{call.module, call.function};
      if (self->script.failing.count(key))
        throw JavaException("java.lang.IllegalStateException",
                            "scripted failure of " + call.module + "." + call.function);
      if (std::string(method) == "invoke") return {};
      auto found = self->script.answers.find(key);
      return found == self->script.answers.end() ? neutral : found->second;
    });
  };
  addInvoke("invoke", std::monostate{});
  addInvoke("invokeInt", std::int32_t{0});
  addInvoke("invokeBool", false);
  addInvoke("invokeFloat", 0.0f);
  addInvoke("invokeString", std::string());

  type->AddStaticMethod("openLog", [weak](const JavaArgs& args) -> JavaValue {
    if (auto self = weak.lock()) self->Record({"openLog", {}, {}, ArgAs<bool>(args, 0) ? "true" : "false"});
    return {};
  });
  type->AddStaticMethod("forbidMoudle", [weak](const JavaArgs& args) -> JavaValue {
    if (auto self = weak.lock()) self->Record({"forbidMoudle", ArgAs<std::string>(args, 0), {}, {}});
    return {};
  });

  JavaRegistry::Register(type);
  return std::shared_ptr<QnSdkBridge>(new QnSdkBridge(std::move(state)));
}

void QnSdkBridge::Uninstall() { JavaRegistry::Unregister(ClassName); }

std::vector<SdkCall> QnSdkBridge::Calls() const {
  std::lock_guard guard(state_->lock);
  return state_->calls;
}

int QnSdkBridge::InstanceCount() const {
  std::lock_guard guard(state_->lock);
  return state_->instances;
}

int QnSdkBridge::CountCalls(const std::string& method) const {
  std::lock_guard guard(state_->lock);
  int count = 0;
  for (const auto& call : state_->calls) count += call.method == method;
  return count;
}

int QnSdkBridge::CountInvokes(const std::string& module, const std::string& function) const {
  std::lock_guard guard(state_->lock);
  int count = 0;
  for (const auto& call : state_->calls)
    count += call.method.rfind("invoke", 0) == 0 && call.module == module && call.function == function;
  return count;
}

void QnSdkBridge::SetAnswer(const std::string& module, const std::string& function, JavaValue answer) {
  std::lock_guard guard(state_->lock);
  state_->script.answers[{module, function}] = std::move(answer);
}

void QnSdkBridge::SendResult(const std::string& module, const std::string& function, const std::string& result) {
  state_->Send(ResultMessage(module, function, result));
}

void QnSdkBridge::SendMessageText(const std::string& text) { state_->Send(text); }

}  // namespace Android
