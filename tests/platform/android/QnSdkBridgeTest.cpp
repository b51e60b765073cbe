// The scripted SDK: its call log, its start result by frame and thread, and its settings file form.
#include "platform/android/QnSdkBridge.h"

#include "platform/android/AndroidLooper.h"
#include "platform/android/ClassHandle.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/SceneMessenger.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <thread>

namespace {

using Android::QnSdkBridge;

struct Receiver : Engine::Component {
  Receiver() {
    Answer("CallBack", [this](const std::any& argument) {
      messages.push_back(std::any_cast<std::string>(argument));
      threads.push_back(std::this_thread::get_id());
    });
  }
  std::vector<std::string> messages;
  std::vector<std::thread::id> threads;
};

class QnSdkBridgeTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    receiver = Engine::SceneObject::Create("SDKManager")->AddComponent<Receiver>();
  }
  void TearDown() override {
    Runtime::ThreadPool::WaitForIdle();
    EngineFixture::TearDown();
  }
  Receiver* receiver = nullptr;
};

TEST_F(QnSdkBridgeTest, TheStartResultArrivesAfterTheScriptedFrames) {
  Android::SdkScript script;
  script.initDelayFrames = 3;
  auto sdk = QnSdkBridge::Install(script);
  Android::ClassHandle bridge(QnSdkBridge::ClassName);
  bridge.CallStatic<void>("setGameObject", "SDKManager", "CallBack");
  Android::AndroidLooper::RunOnce();
  Android::AndroidLooper::RunOnce();
  EXPECT_TRUE(receiver->messages.empty());
  Android::AndroidLooper::RunOnce();
  ASSERT_EQ(receiver->messages.size(), 1u);
  auto message = nlohmann::json::parse(receiver->messages[0]);
  EXPECT_EQ(message["modulename"], "platform");
  EXPECT_EQ(message["methodname"], "init");
  EXPECT_EQ(nlohmann::json::parse(message["result"].get<std::string>())["code"], 1);
}

TEST_F(QnSdkBridgeTest, AStartResultSentFromAWorkerThreadReachesTheObjectOnTheMainThread) {
  Android::SdkScript script;
  script.initDelayFrames = 1;
  script.initFromWorker = true;
  auto sdk = QnSdkBridge::Install(script);
  Android::ClassHandle(QnSdkBridge::ClassName).CallStatic<void>("setGameObject", "SDKManager", "CallBack");
  // The worker's send may land before or after this turn's delivery; the next turn delivers it at the latest.
  Android::AndroidLooper::RunOnce();
  Runtime::ThreadPool::WaitForIdle();
  Android::AndroidLooper::RunOnce();
  ASSERT_EQ(receiver->messages.size(), 1u);
  EXPECT_EQ(receiver->threads[0], std::this_thread::get_id());
}

TEST_F(QnSdkBridgeTest, TheSettingsFileScriptsAnswersFailuresAndTheStart) {
  auto script = Android::SdkScript::FromJson(nlohmann::json::parse(R"({
    "init": "never", "initDelayFrames": 1,
    "answers": [{"module": "tools", "function": "getCountry", "value": "PE"},
                {"module": "m", "function": "i", "value": 7}],
    "failing": [{"module": "m", "function": "f"}]})"));
  auto sdk = QnSdkBridge::Install(script);
  Android::ClassHandle bridge(QnSdkBridge::ClassName);
  bridge.CallStatic<void>("setGameObject", "SDKManager", "CallBack");
  EXPECT_EQ(bridge.CallStatic<std::string>("invokeString", "tools", "getCountry", R"({"b":1,"a":2})"), "PE");
  EXPECT_EQ(bridge.CallStatic<int>("invokeInt", "m", "i", ""), 7);
  EXPECT_EQ(bridge.CallStatic<int>("invokeInt", "m", "unknown", ""), 0);
  EXPECT_THROW(bridge.CallStatic<float>("invokeFloat", "m", "f", ""), Android::JavaException);
  for (int i = 0; i < 5; ++i) Android::AndroidLooper::RunOnce();
  EXPECT_TRUE(receiver->messages.empty());
  auto calls = sdk->Calls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[1].params, R"({"b":1,"a":2})");
  EXPECT_EQ(sdk->CountInvokes("m", "i"), 1);
}

}  // namespace
