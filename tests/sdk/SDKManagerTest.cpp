// The SDK gate, parameter encoding as the Java side receives it, receivers and the result-receiving component.
#include "sdk/SDKManager.h"

#include "sdk/ErrorCode.h"
#include "tests/sdk/SdkFixture.h"

namespace {

using SDKModule::SDKManager;
using TestSupport::RecordingReceiver;

// Every return type has one scripted answer that differs from its neutral value, so a call that
// reached the SDK can be told from one stopped at the gate.
class SDKManagerTest : public TestSupport::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    sdk->SetAnswer("m", "s", std::string("text"));
    sdk->SetAnswer("m", "i", std::int32_t{7});
    sdk->SetAnswer("m", "b", true);
    sdk->SetAnswer("m", "f", 2.5f);
  }
  void CallEverything() {
    // The four typed results are collected in a fixed order for comparison. The three calls after
    // them return nothing and can be checked only by counting what the bridge received.
    results = {SDKManager::InvokeString("m", "s"), std::to_string(SDKManager::InvokeInt("m", "i")),
               SDKManager::InvokeBool("m", "b") ? "true" : "false", std::to_string(SDKManager::InvokeFloat("m", "f"))};
    SDKManager::Invoke("m", "v");
    SDKManager::OpenLog(true);
    SDKManager::ForbidMoudle("advert");
  }
  std::vector<std::string> results;
};

TEST_F(SDKManagerTest, CallsWithTheGateClosedReturnNeutralResultsWithoutCallingJava) {
  struct Case {
    bool useSdk, initialized;
  };
  // These are the three closed combinations of the two flags; the gate opens only when both are
  // true.
  for (Case gate : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(gate.useSdk) + std::to_string(gate.initialized));
    SDKManager::InitSDK(gate.useSdk, nullptr);
    SDKManager::SetIsSDKInitialized(gate.initialized);
    CallEverything();
    EXPECT_EQ(results, (std::vector<std::string>{"", "0", "false", std::to_string(0.0f)}));
    // InitSDK registers the game object whenever the SDK is used, even while the gate is closed,
    // so this is the one call allowed here.
    for (auto& call : sdk->Calls()) EXPECT_EQ(call.method, "setGameObject");
  }
  // The order is the reverse of the loop above and the gate still opens, so InitSDK must leave an
  // initialised flag that is already set alone.
  SDKManager::SetIsSDKInitialized(true);
  SDKManager::InitSDK(true, nullptr);
  CallEverything();
  EXPECT_EQ(results, (std::vector<std::string>{"text", "7", "true", std::to_string(2.5f)}));
  // The count is by exact method name: the four typed calls go to methods of their own, and only
  // the call without a result is counted as "invoke".
  EXPECT_EQ(sdk->CountCalls("invoke"), 1);
  EXPECT_EQ(sdk->CountCalls("openLog"), 1);
  EXPECT_EQ(sdk->CountCalls("forbidMoudle"), 1);
}

TEST_F(SDKManagerTest, NullParametersSendTheEmptyTextAndAnEmptyDictionaryAnEmptyObject) {
  OpenGate();
  VantrelV4::FuncParams nested = VantrelV4::FuncParams::object();
  // Members are sent in the order they were added, so "zeta" has to stay ahead of "alpha" in the
  // expected text; a dictionary sorted by name would fail.
  nested["zeta"] = "last first";
  nested["alpha"] = VantrelV4::FuncParams::object();
  nested["alpha"]["n"] = 3;
  nested["alpha"]["x"] = 0.5;
  nested["alpha"]["t"] = "\"q\"";
  SDKManager::Invoke("a", "null");
  SDKManager::Invoke("a", "empty", VantrelV4::FuncParams::object());
  SDKManager::InvokeString("a", "nested", nested);
  // Without a dictionary the Java side gets an empty text, with an empty one it gets "{}". The two
  // must stay distinct.
  EXPECT_EQ(InvokesOf("a", "null").at(0).params, "");
  EXPECT_EQ(InvokesOf("a", "empty").at(0).params, "{}");
  EXPECT_EQ(InvokesOf("a", "nested").at(0).params, R"({"zeta":"last first","alpha":{"n":3,"x":0.5,"t":"\"q\""}})");
}

TEST_F(SDKManagerTest, ReceiversAreReplacedOnlyWhileTheSdkIsUsed) {
  auto first = std::make_shared<RecordingReceiver>();
  auto second = std::make_shared<RecordingReceiver>();
  // InitSDK has not run with the SDK in use yet, so both setters are ignored and the slots stay
  // null. After InitSDK(true, first) the same setters replace the receivers.
  SDKManager::SetCallBackImp(first);
  SDKManager::SetCallBackImp2(second);
  EXPECT_EQ(VantrelV4::Vantrel::getInstance().callbackImp, nullptr);
  EXPECT_EQ(VantrelV4::Vantrel::getInstance().callbackImp2, nullptr);
  SDKManager::InitSDK(true, first);
  SDKManager::SetCallBackImp(second);
  SDKManager::SetCallBackImp2(first);
  EXPECT_EQ(VantrelV4::Vantrel::getInstance().callbackImp, second);
  EXPECT_EQ(VantrelV4::Vantrel::getInstance().callbackImp2, first);
}

TEST_F(SDKManagerTest, DuplicateInitKeepsTheFirstReceiverAndDeliversTheInitResultOnce) {
  AddManager();
  auto first = std::make_shared<RecordingReceiver>();
  auto second = std::make_shared<RecordingReceiver>();
  SDKManager::InitSDK(true, first);
  SDKManager::InitSDK(true, second);
  EXPECT_EQ(VantrelV4::Vantrel::getInstance().callbackImp, first);
  // The second start keeps the first receiver but still registers the game object again, so the
  // SDK sends two init results. The first is delivered, the second only acknowledged.
  EXPECT_EQ(sdk->CountCalls("setGameObject"), 2);
  Frames(4);
  ASSERT_EQ(first->Results().size(), 1u);
  EXPECT_EQ(first->Results()[0].funcName, "init");
  EXPECT_TRUE(second->Results().empty());
  EXPECT_EQ(sdk->CountCalls("setReceiveCallBack"), 1);  // the second start's result was a repeat
}

TEST_F(SDKManagerTest, ResultMessagesReachTheReceiverAndOnlyNamesAreLogged) {
  auto* manager = AddManager();
  auto receiver = std::make_shared<RecordingReceiver>();
  SDKManager::InitSDK(true, receiver);
  sdk->SendResult("platform", "login", R"({"token":"tok-SECRET-1"})");
  EXPECT_TRUE(receiver->Results().empty());  // messages arrive with the looper's turn, not inside the send
  // Runs the looper's turn that hands the queued message over; the receiver had nothing before it.
  Frame();
  ASSERT_EQ(receiver->Results().size(), 1u);
  EXPECT_EQ(receiver->Results()[0].result, R"({"token":"tok-SECRET-1"})");
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "SDK Callback:platform login"), 1);
  // The receiver gets the token unchanged, while the log carries the module and method names only.
  for (auto& line : Lines()) EXPECT_EQ(line.message.find("SECRET"), std::string::npos) << line.message;
  EXPECT_TRUE(manager->Owner()->KeptAcrossLoads());
}

TEST_F(SDKManagerTest, InitFailuresReachTheReceiverAsInitFailed) {
  auto receiver = std::make_shared<RecordingReceiver>();
  Android::SdkScript script;
  script.failSetGameObject = true;
  // Install returns a new bridge, so the fixture's pointer is replaced to keep it on the one now
  // in use.
  sdk = Android::QnSdkBridge::Install(script);
  SDKManager::InitSDK(true, receiver);
  // Without the bridge class at all the start fails the same way.
  Android::QnSdkBridge::Uninstall();
  VantrelV4::VantrelCallAndroid::ResetForTests();
  SDKManager::InitSDK(true, receiver);
  auto failures = receiver->Failures();
  // Both starts report to the same receiver under the same code. Only the messages tell the causes
  // apart: the first says the bridge is not ready, the second names the missing class.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].code, VantrelV4::ErrorCode::INIT_FAILED);
  EXPECT_NE(failures[0].msg.find("SDK bridge not ready"), std::string::npos);
  EXPECT_EQ(failures[1].code, VantrelV4::ErrorCode::INIT_FAILED);
  EXPECT_NE(failures[1].msg.find("com.qn.engine.QnSDK"), std::string::npos);
}

TEST_F(SDKManagerTest, OffAndroidNothingReachesJava) {
  Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
  auto receiver = std::make_shared<RecordingReceiver>();
  OpenGate(receiver);
  EXPECT_EQ(SDKManager::InvokeString("m", "s"), "");
  // The gate is open here, so the platform alone stops the calls, including the setGameObject that
  // InitSDK would send. This is not treated as an error, and the receiver hears of no failure.
  EXPECT_TRUE(sdk->Calls().empty());
  EXPECT_TRUE(receiver->Failures().empty());
}

}  // namespace
