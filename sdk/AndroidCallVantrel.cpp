// Dispatch of the SDK's result messages to the receivers.
#include "sdk/AndroidCallVantrel.h"

#include "sdk/ErrorCode.h"
#include "sdk/JsonText.h"
#include "sdk/Vantrel.h"
#include "sdk/VantrelCallAndroid.h"

#include <memory>
#include <stdexcept>

namespace VantrelV4::Classes {
namespace {

std::unique_ptr<AndroidCallVantrel>& Instance() {
  static std::unique_ptr<AndroidCallVantrel> _mCBEngine;
  return _mCBEngine;
}

// A failure whose message is safe to pass on: it never holds the text read.
class UnreadableResult : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Member(const nlohmann::json& message, const char* name) {
  auto value = SDKModule::JsonText::TextMember(message, name);
  if (!value) throw UnreadableResult(std::string("SDK result message: member \"") + name + "\" missing or not text");
  return *value;
}

}  // namespace

AndroidCallVantrel& AndroidCallVantrel::GetInstance() {
  auto& instance = Instance();
  if (!instance) instance.reset(new AndroidCallVantrel());
  return *instance;
}

void AndroidCallVantrel::ResetForTests() { Instance().reset(); }

void AndroidCallVantrel::CallBack(const std::string& json) {
  Vantrel& api = Vantrel::getInstance();
  try {
    std::string error;
    auto message = SDKModule::JsonText::Parse(json, &error);
    if (!message) throw UnreadableResult("SDK result message is not JSON: " + error);
    const std::string moduleName = Member(*message, "modulename");
    const std::string funcName = Member(*message, "methodname");

    if (moduleName == "platform" && funcName == "init") {
      if (isReceiveCallBack) {
        VantrelCallAndroid::getInstance().SetReceiveCallBack();
        return;
      }
      if (auto primary = api.callbackImp) {
        const std::string result = Member(*message, "result");
        isReceiveCallBack = true;
        primary->OnCallBack(moduleName, funcName, result);
      }
      return;
    }

    const std::string result = Member(*message, "result");
    if (auto primary = api.callbackImp) primary->OnCallBack(moduleName, funcName, result);
    if (auto second = api.callbackImp2) second->OnCallBack(moduleName, funcName, result);
  } catch (const nlohmann::json::parse_error& failure) {
    // A receiver's own parse failure: its message would quote the result text.
    if (auto primary = api.callbackImp)
      primary->OnException(ErrorCode::NOT_INIT,
                           "SDK result is not JSON: parse error at byte " + std::to_string(failure.byte));
  } catch (const std::exception& failure) {
    if (auto primary = api.callbackImp) primary->OnException(ErrorCode::NOT_INIT, failure.what());
  } catch (...) {
    if (auto primary = api.callbackImp) primary->OnException(ErrorCode::NOT_INIT, "unknown failure");
  }
}

}  // namespace VantrelV4::Classes
