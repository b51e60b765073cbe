// The facade's parameter encoding and receiver rule.
#include "sdk/Vantrel.h"

#include "tests/sdk/SdkFixture.h"

namespace {

using VantrelV4::FuncParams;
using VantrelV4::Vantrel;

TEST(VantrelTest, ParametersBecomeCompactJsonInInsertionOrder) {
  FuncParams ordered = FuncParams::object();
  ordered["b"] = 1;
  ordered["a"] = FuncParams::object();
  ordered["a"]["deep"] = -2.25;
  ordered["c"] = true;
  ordered["d"] = "text with \"quotes\" and \\";
  struct Case {
    FuncParams params;
    std::string json;
  };
  const std::vector<Case> cases = {
      {nullptr, ""},
      {FuncParams::object(), "{}"},
      {ordered, R"({"b":1,"a":{"deep":-2.25},"c":true,"d":"text with \"quotes\" and \\"})"},
      // Bytes that are not UTF-8 are replaced rather than failing the call.
      {FuncParams{{"bad", std::string("a\xff" "b")}}, "{\"bad\":\"a\xef\xbf\xbd" "b\"}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Vantrel::EncodeParams(c.params), c.json);
}

class VantrelInitTest : public TestSupport::SdkFixture {};

TEST_F(VantrelInitTest, TheFirstReceiverStays) {
  auto first = std::make_shared<TestSupport::RecordingReceiver>();
  auto later = std::make_shared<TestSupport::RecordingReceiver>();
  Vantrel::getInstance().Init("SDKManager", first);
  Vantrel::getInstance().Init("SDKManager", later);
  EXPECT_EQ(Vantrel::getInstance().callbackImp, first);
  auto calls = sdk->Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].module, "SDKManager");
  EXPECT_EQ(calls[0].function, "CallBack");
}

}  // namespace
