// The launcher's SDK receiver: results moved to the main thread, the initialisation result, the client-IP answer.
#include "sdk/SDKDefaultHander.h"

#include "net/HttpDNSHandler.h"
#include "tests/sdk/SdkFixture.h"

namespace {

using SDKModule::SDKDefaultHander;
using SDKModule::SDKManager;

// Answers at once with a null list. The tests need it only as a handler that is not null, so that
// its removal from HttpDNS can be seen.
class NullResolver : public Core::HttpDNSHandler {
 public:
  void ResolveIPAddress(const std::string&, Core::CallBack<AddressList> callBack) override { callBack(nullptr); }
};

// Holds one handler built with the overseas flag and an action that counts its runs and opens the
// gate. Tests pass results either to OnCallBack, which takes any thread, or directly to
// MainThreadHandleCall, which leaves out the change of thread.
class SDKDefaultHanderTest : public TestSupport::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // The launcher's success action opens the gate.
    handler = std::make_shared<SDKDefaultHander>(true, Core::CallBack0([this] {
      ++successes;
      // The handler asks for the network monitor right after this action, and that request goes
      // through the gate. If the action left the gate closed, the request would never reach the
      // SDK.
      SDKManager::SetIsSDKInitialized(true);
    }));
  }
  int NetworkReports() { return sdk->CountInvokes("stats", "reportNetworkInfo"); }
  void ExpectInitFailure() {
    // A failed start shows in four places: one error line, a closed crash-report client, one exit
    // of the activity, and a success action that never ran. The counts are totals, so this suits
    // tests with a single failure.
    EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "SDK初始化失败，必须重启游戏"), 1);
    EXPECT_TRUE(CrashReport::CrashReportClient::CurrentSetup().closed);
    EXPECT_EQ(activity->ExitCount(), 1);
    EXPECT_EQ(successes, 0);
  }

  std::shared_ptr<SDKDefaultHander> handler;
  int successes = 0;
};

TEST_F(SDKDefaultHanderTest, InitSuccessRunsTheActionOnceThenAsksForTheNetworkMonitor) {
  SDKManager::InitSDK(true, handler);
  handler->OnCallBack("platform", "init", R"({"code":1})");
  // Module and method names of the init result match in any case, so this does count as a second
  // success.
  handler->OnCallBack("PLATFORM", "Init", R"({"code":1})");  // a repeated success does nothing
  EXPECT_EQ(successes, 1);
  // The success line is logged for both results; only the action and the monitor request are
  // limited to the first.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "SDK初始化成功"), 2);
  auto reports = InvokesOf("stats", "reportNetworkInfo");
  ASSERT_EQ(reports.size(), 1u);
  // The host depends on the flag given to the constructor: true selects the overseas host, false
  // the mainland one checked below. The interval is sent as the text "30", not as a number.
  EXPECT_EQ(reports[0].params,
            std::string(R"({"event_id":"sdk","event_label":"collect_sdk_network_info","desc":"RZ Vantrel Report ",)") +
                R"("stack":"","extra":{"host":")" + SDKDefaultHander::OverseasStatsHost + R"(","timeInterval":"30"}})");
  auto mainland = std::make_shared<SDKDefaultHander>(false, nullptr);
  // A null action is accepted here, and the request still gets through because the first handler
  // has already opened the gate.
  mainland->OnSDKInitSuccess();
  EXPECT_NE(InvokesOf("stats", "reportNetworkInfo").at(1).params.find(SDKDefaultHander::MainlandStatsHost),
            std::string::npos);
}

TEST_F(SDKDefaultHanderTest, AnInitCodeOtherThanOneEndsTheApplication) {
  SDKManager::InitSDK(true, handler);
  // Only the code decides; "ok":true does not turn this into a success.
  handler->OnCallBack("platform", "init", R"({"code":0,"msg":"whatever else","ok":true})");
  ExpectInitFailure();
  EXPECT_EQ(NetworkReports(), 0);
}

TEST_F(SDKDefaultHanderTest, AnInitResultThatIsNotJsonIsAnInitFailure) {
  // The code must be the number 1 in an object: the text "1", a missing code and an array are all
  // failures, just like input that does not parse.
  for (const char* result : {"<html>503</html>", "", R"({"msg":"no code"})", R"({"code":"1"})", R"([1])"}) {
    SCOPED_TRACE(result);
    // The closed mark would otherwise remain from the case before and prove nothing. The exit
    // count is not reset, which is why each case compares it with its own starting value.
    CrashReport::CrashReportClient::Reset();
    auto fresh = std::make_shared<SDKDefaultHander>(true, Core::CallBack0([this] { ++successes; }));
    const int exits = activity->ExitCount();
    fresh->MainThreadHandleCall("platform", "init", result);
    EXPECT_EQ(activity->ExitCount(), exits + 1);
    EXPECT_TRUE(CrashReport::CrashReportClient::CurrentSetup().closed);
  }
  EXPECT_EQ(successes, 0);
}

TEST_F(SDKDefaultHanderTest, ResultsFromAnotherThreadAreHandledOnTheMainThread) {
  OpenGate(handler);
  // The lambda copies the shared pointer, so the work item keeps the handler alive for as long as
  // it runs.
  Runtime::ThreadPool::QueueUserWorkItem([handler = handler](std::any) {
    handler->OnCallBack("tools", "getClientIPInfoJson", R"({"code":1,"data":{"data":{"ip":"203.0.113.9"}}})");
  });
  Runtime::ThreadPool::WaitForIdle();
  // The worker has finished and the address is still not set, so OnCallBack only queued the
  // result. Update then runs the queue on this thread.
  EXPECT_EQ(ReportSDKV1::ReportSDK::GetInstance().client_ip, "");
  Core::ThreadHelper::Update();
  EXPECT_EQ(ReportSDKV1::ReportSDK::GetInstance().client_ip, "203.0.113.9");
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "SDKDefaultHander funcName:getClientIPInfoJson"), 1);
  // The answer holds the player's address, so the log may name the function but must not repeat
  // the result.
  for (auto& line : Lines()) EXPECT_EQ(line.message.find("203.0.113.9"), std::string::npos) << line.message;
}

TEST_F(SDKDefaultHanderTest, TheCountryRuleSwitchesTheResolverFallbackOffOnASubstringIgnoringCase) {
  struct Case {
    std::string answer;
    bool cleared;
  };
  // "Peru" clears the resolver because it contains "ru", while "China" contains neither "cn" nor
  // "ru" and leaves it alone. The last three answers do not count: the code is not 1, the inner
  // "data" is missing, or the text is not JSON.
  const std::vector<Case> cases = {
      {R"({"code":1,"data":{"data":{"country":"cn"}}})", true},
      {R"({"code":1,"data":{"data":{"country":"RU"}}})", true},
      {R"({"code":1,"data":{"data":{"country":"Peru"}}})", true},
      {R"({"code":1,"data":{"data":{"country":"China"}}})", false},
      {R"({"code":1,"data":{"data":{"country":"Germany","ip":"198.51.100.1"}}})", false},
      {R"({"code":0,"data":{"data":{"country":"CN"}}})", false},
      {R"({"code":1,"data":{"country":"CN"}})", false},
      {"not json CN", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Every case needs a new resolver, since the case before may have removed the previous one.
    auto resolver = std::make_shared<NullResolver>();
    Core::HttpDNS::SetHandler(resolver);
    handler->MainThreadHandleCall("tools", "getClientIPInfoJson", c.answer);
    EXPECT_EQ(Core::HttpDNS::Handler() == nullptr, c.cleared);
  }
  // The function name is compared exactly.
  auto resolver = std::make_shared<NullResolver>();
  Core::HttpDNS::SetHandler(resolver);
  // Unlike the names of the init result, this one must match letter by letter; the lower-case form
  // is ignored although the country would qualify.
  handler->MainThreadHandleCall("tools", "getclientipinfojson", R"({"code":1,"data":{"data":{"country":"CN"}}})");
  EXPECT_EQ(Core::HttpDNS::Handler(), resolver);
}

TEST_F(SDKDefaultHanderTest, ExceptionsAreLoggedWithCodeAndMessage) {
  handler->OnException(-100, "SDK result message is not JSON: syntax error at byte 1");
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "SDK OnException : (-100):SDK result message is not JSON"), 1);
}

// The whole start as the launcher runs it: the scripted SDK answers "setGameObject" a few frames later.
class SDKStartTest : public SDKDefaultHanderTest, public ::testing::WithParamInterface<bool> {
 protected:
  Android::SdkScript Script() override {
    Android::SdkScript script;
    // The test relies on this delay: after two frames no result may have arrived yet.
    script.initDelayFrames = 3;
    script.initFromWorker = GetParam();
    return script;
  }
};

TEST_P(SDKStartTest, TheInitResultArrivesOnTheMainThreadAFewFramesLater) {
  AddManager();
  SDKManager::InitSDK(true, handler);
  Frames(2);
  EXPECT_EQ(successes, 0);
  // The loop allows more frames than the delay needs, because a result from the worker first has
  // to be queued for the main thread and is handled in a later frame. Waiting for the pool after
  // each frame lets the worker finish before the next one.
  for (int frame = 0; frame < 5 && successes == 0; ++frame) {
    Frame();
    Runtime::ThreadPool::WaitForIdle();
  }
  EXPECT_EQ(successes, 1);
  EXPECT_TRUE(SDKManager::IsSDKInitialized());
  EXPECT_EQ(NetworkReports(), 1);
}

INSTANTIATE_TEST_SUITE_P(MainOrWorker, SDKStartTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FromWorker" : "FromMain"; });

class SDKStartOutcomeTest : public SDKDefaultHanderTest, public ::testing::WithParamInterface<Android::SdkInitOutcome> {
 protected:
  Android::SdkScript Script() override {
    Android::SdkScript script;
    script.initOutcome = GetParam();
    return script;
  }
};

TEST_P(SDKStartOutcomeTest, AFailedOrUnreadableStartEndsTheApplicationAndASilentOneWaits) {
  AddManager();
  SDKManager::InitSDK(true, handler);
  Frames(10);
  // With no result at all, the start neither fails nor succeeds within these ten frames: the gate
  // stays closed and the application keeps running.
  if (GetParam() == Android::SdkInitOutcome::Never) {
    EXPECT_EQ(activity->ExitCount(), 0);
    EXPECT_FALSE(SDKManager::IsSDKInitialized());
  } else {
    ExpectInitFailure();
  }
}

INSTANTIATE_TEST_SUITE_P(Outcomes, SDKStartOutcomeTest,
                         ::testing::Values(Android::SdkInitOutcome::Failure, Android::SdkInitOutcome::NotJson,
                                           Android::SdkInitOutcome::Never),
                         [](const auto& info) -> std::string {
                           switch (info.param) {
                             case Android::SdkInitOutcome::Failure: return "Failure";
                             case Android::SdkInitOutcome::NotJson: return "NotJson";
                             case Android::SdkInitOutcome::Never: return "Never";
                             // Not reached by the three values above, but the lambda must return a
                             // name on every path.
                             default: return "Success";
                           }
                         });

}  // namespace
