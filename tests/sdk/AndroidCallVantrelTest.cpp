// Dispatch of result messages: the initialisation result's once-only rule, receiver order, unreadable messages.
#include "sdk/AndroidCallVantrel.h"

#include "sdk/ErrorCode.h"
#include "tests/sdk/SdkFixture.h"

#include <nlohmann/json.hpp>

namespace {

using Android::QnSdkBridge;
using TestSupport::RecordingReceiver;
using VantrelV4::Classes::AndroidCallVantrel;

// Each test starts with a recording receiver in both slots of the Vantrel singleton, so it can
// feed a message text straight to CallBack and then read which receiver got a result or a failure.
// A test that needs another receiver, or none, overwrites the slot itself.
class AndroidCallVantrelTest : public TestSupport::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    VantrelV4::Vantrel::getInstance().callbackImp = primary;
    VantrelV4::Vantrel::getInstance().callbackImp2 = second;
  }
  std::shared_ptr<RecordingReceiver> primary = std::make_shared<RecordingReceiver>();
  std::shared_ptr<RecordingReceiver> second = std::make_shared<RecordingReceiver>();
};

TEST_F(AndroidCallVantrelTest, TheInitResultReachesOnlyThePrimaryReceiverOnceThenIsAcknowledged) {
  const std::string init = QnSdkBridge::InitResultMessage(Android::SdkInitOutcome::Success);
  AndroidCallVantrel::GetInstance().CallBack(init);
  AndroidCallVantrel::GetInstance().CallBack(init);
  ASSERT_EQ(primary->Results().size(), 1u);
  EXPECT_EQ(primary->Results()[0].moduleName, "platform");
  EXPECT_EQ(primary->Results()[0].result, R"({"code":1,"msg":"init success"})");
  EXPECT_TRUE(second->Results().empty());
  // The acknowledgement belongs to the repeat, not to the delivery: the first message reaches the
  // receiver, the second is swallowed and answered with setReceiveCallBack. After a single
  // delivery the count is still 0, as the next test checks.
  EXPECT_EQ(sdk->CountCalls("setReceiveCallBack"), 1);
}

TEST_F(AndroidCallVantrelTest, AnInitResultBeforeAnyReceiverIsDroppedAndLeavesTheFlagClear) {
  VantrelV4::Vantrel::getInstance().callbackImp = nullptr;
  const std::string init = QnSdkBridge::InitResultMessage(Android::SdkInitOutcome::Success);
  AndroidCallVantrel::GetInstance().CallBack(init);
  // A set flag would make the message sent below count as a repeat, and the primary receiver would
  // never learn that the SDK had started.
  EXPECT_FALSE(AndroidCallVantrel::GetInstance().isReceiveCallBack);
  EXPECT_TRUE(second->Results().empty());
  VantrelV4::Vantrel::getInstance().callbackImp = primary;
  AndroidCallVantrel::GetInstance().CallBack(init);
  EXPECT_EQ(primary->Results().size(), 1u);
  EXPECT_EQ(sdk->CountCalls("setReceiveCallBack"), 0);
}

TEST_F(AndroidCallVantrelTest, OtherResultsGoToThePrimaryThenTheSecondReceiver) {
  // The Tagged receivers keep a reference to this vector and are still in the singleton's slots
  // when the test body returns, so no message may be dispatched to them after that point.
  std::vector<std::string> order;
  struct Tagged : RecordingReceiver {
    Tagged(std::vector<std::string>& order, std::string tag) : order(order), tag(std::move(tag)) {}
    void OnCallBack(const std::string& m, const std::string& f, const std::string& r) override {
      order.push_back(tag);
      RecordingReceiver::OnCallBack(m, f, r);
    }
    std::vector<std::string>& order;
    std::string tag;
  };
  VantrelV4::Vantrel::getInstance().callbackImp = std::make_shared<Tagged>(order, "primary");
  VantrelV4::Vantrel::getInstance().callbackImp2 = std::make_shared<Tagged>(order, "second");
  AndroidCallVantrel::GetInstance().CallBack(QnSdkBridge::ResultMessage("tools", "getCountry", "PE"));
  EXPECT_EQ(order, (std::vector<std::string>{"primary", "second"}));
}

// Parser messages quote the text they read; a result message can carry a login token.
TEST_F(AndroidCallVantrelTest, UnparsableResultTextIsNotQuotedBackIntoTheExceptionMessage) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The first three texts fail in the parser, the others parse but lack a text member. In
  // "tok-SECRET-1" the "t" could begin "true", so the parser only gives up at the "o", byte 2;
  // empty input fails at byte 1, where the first character was expected. An array has no members,
  // so it fails on "modulename", the first one looked up.
  const std::vector<Case> cases = {
      {R"({"modulename":"platform","methodname":"login","result":"tok-SECRET-1)", "not JSON: syntax error at byte"},
      {"tok-SECRET-1", "not JSON: syntax error at byte 2"},
      {"", "not JSON: syntax error at byte 1"},
      {R"({"methodname":"login","result":"tok-SECRET-1"})", R"(member "modulename" missing or not text)"},
      {R"({"modulename":"platform","methodname":"login","result":{"t":"tok-SECRET-1"}})",
       R"(member "result" missing or not text)"},
      {R"(["tok-SECRET-1"])", R"(member "modulename" missing or not text)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AndroidCallVantrel::GetInstance().CallBack(c.text);
  }
  auto failures = primary->Failures();
  // The loop below pairs failures with cases by index, which holds only if each case produced
  // exactly one failure. The assertion therefore has to stop the test on a different count.
  ASSERT_EQ(failures.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(failures[i].code, VantrelV4::ErrorCode::NOT_INIT);
    // The expected text is searched for inside the message, so wording placed around it may change
    // without breaking the test.
    EXPECT_NE(failures[i].msg.find(cases[i].expected), std::string::npos) << failures[i].msg;
    EXPECT_EQ(failures[i].msg.find("SECRET"), std::string::npos) << failures[i].msg;
  }
  EXPECT_TRUE(primary->Results().empty());
  EXPECT_TRUE(second->Results().empty());
}

TEST_F(AndroidCallVantrelTest, AReceiversOwnParseFailureIsNotQuotedBackEither) {
  struct Parsing : RecordingReceiver {
    void OnCallBack(const std::string&, const std::string&, const std::string& result) override {
      // The result given below is not JSON, so this throws out of OnCallBack. CallBack has to
      // catch it and hand it back to the same receiver as a NOT_INIT failure, without the parser's
      // own message.
      auto parsed = nlohmann::json::parse(result);
      (void)parsed;
    }
  };
  auto parsing = std::make_shared<Parsing>();
  VantrelV4::Vantrel::getInstance().callbackImp = parsing;
  AndroidCallVantrel::GetInstance().CallBack(QnSdkBridge::ResultMessage("platform", "login", "tok-SECRET-1"));
  auto failures = parsing->Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].code, VantrelV4::ErrorCode::NOT_INIT);
  EXPECT_EQ(failures[0].msg.find("SECRET"), std::string::npos) << failures[0].msg;
}

}  // namespace
