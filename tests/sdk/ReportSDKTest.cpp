// The launch-step report: what is sent before and after the SDK gate opens, field order and escaping,
// facts asked once or every time, and reports that fail on their own.
#include "sdk/ReportSDK.h"

#include "tests/sdk/SdkFixture.h"

#include <nlohmann/json.hpp>

namespace {

using ReportSDKV1::ReportSDK;

// Percent-decoding of one report value ("+" is a space).
std::string Unescape(const std::string& value) {
  std::string text;
  // Bytes are copied one by one, with "+" and "%xx" replaced. A "%" with fewer than two characters
  // after it is kept as it stands.
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '+') {
      text.push_back(' ');
    } else if (value[i] == '%' && i + 2 < value.size()) {
      // Two hex digits become one byte, so "%2c" gives a comma. Text after "%" that does not start
      // as a hex number makes std::stoi throw, which fails the test.
      text.push_back(static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      text.push_back(value[i]);
    }
  }
  return text;
}

// The value of `key` in a report text, or nullopt.
std::optional<std::string> ValueOf(const std::string& report, const std::string& key) {
  // The leading "&" and the "=" make the key match as a whole: "country" is not found inside a
  // longer key. The step name opens the report without an "&", so it cannot be looked up this way.
  const std::string marker = "&" + key + "=";
  auto at = report.find(marker);
  if (at == std::string::npos) return std::nullopt;
  at += marker.size();
  // For the last field find returns npos; the length is then larger than what is left, and substr
  // cuts it at the end of the text.
  return report.substr(at, report.find('&', at) - at);
}

// The SDK answers and device facts a report draws on are scripted here, so a complete report can
// be compared as one text. Tests change single answers with SetAnswer or replace the facts before
// building a report.
class ReportSDKTest : public TestSupport::SdkFixture {
 protected:
  Android::SdkScript Script() override {
    Android::SdkScript script;
    auto answer = [&script](const char* m, const char* f, std::string value) { script.answers[{m, f}] = value; };
    answer("config", "getValue", "g1");
    answer("morvish", "getValue", "op9");
    answer("tools", "getVersionName", "1.2.3");
    answer("tools", "getCountry", "PE");
    // The values are chosen to test the copying: total_mem_size is a number among texts and still
    // arrives as 4096, total_disk_size holds an "&" and a space that must arrive as 64%26GB+x, and
    // "other" must not reach the report at all.
    answer("stats", "getDeviceInfo",
           R"({"net_type":"WIFI","net_operator":"Claro","language":"es","jailbreak":"0","is_vpn":"0",)"
           R"("is_notify":"1","phone_number":"","resolution":"1280*720","available_disk_size":"1.5 GB",)"
           R"("available_mem_size":"2048","total_disk_size":"64&GB x","total_mem_size":4096,"other":"x"})");
    answer("collectsdk", "getFingerprintId", "fp");
    answer("collectsdk", "getClientId", "cid");
    answer("tools", "getNewDeviceId", "dev");
    // "0" and the empty text both stand for an unknown id, so neither this id nor the next one
    // appears in the full report below.
    answer("tools", "getMorvishId", "0");
    answer("tools", "getShuMeiId", "");
    return script;
  }
  void SetUp() override {
    SdkFixture::SetUp();
    Android::DeviceFacts facts;
    facts.graphicsDeviceName = "Adreno (TM) 640";
    facts.batteryLevel = 0.5f;
    Android::DeviceFacts::Set(facts);
    SDKModule::SDKTools::SetOPGameId("og5");
  }
};

TEST_F(ReportSDKTest, BeforeTheGateOpensOnlyTheStepFieldsSetByOthersAndTheBatteryAreSent) {
  auto& report = ReportSDK::GetInstance();
  report.role_name = "A&B c";
  report.server_id = "";
  report.SubmitAsync("ON_ENGINE_AWAKE", false, "");
  ASSERT_EQ(reporter->Submitted().size(), 1u);
  // The whole text is compared, so it also proves what is left out: the empty server_id and the
  // empty log type produce no field, not a field without a value.
  EXPECT_EQ(reporter->Submitted()[0], "ON_ENGINE_AWAKE&is_key_loading_step=0&role_name=A%26B+c&battery_remain=0.5");
  // rfind with position 0 matches only at the start, so this rules out every bridge method whose
  // name begins with "invoke", whatever its return type.
  for (auto& call : sdk->Calls()) EXPECT_EQ(call.method.rfind("invoke", 0), std::string::npos) << call.method;
}

// Expected text: the escaped values computed with Python's urllib.parse.quote_plus(value, safe="()*") and
// the hex digits lower-cased, when the test was written.
TEST_F(ReportSDKTest, AFullReportKeepsTheFieldOrderAndEscapesEveryValueSoNoneAddsFields) {
  OpenGate();
  auto& report = ReportSDK::GetInstance();
  report.role_name = "A&B c";
  report.SubmitAsync("ON_SHOW_LOADING", true, "PageView");
  ASSERT_EQ(reporter->Submitted().size(), 1u);
  // extra_7 is a complete JSON object escaped as one value, so its quotes, commas and colons turn
  // into %22, %2c and %3a while parentheses stay as they are. The key spellings are part of the
  // expected text and have to match letter by letter.
  EXPECT_EQ(reporter->Submitted()[0],
            "ON_SHOW_LOADING&is_key_loading_step=1&log_type=PageView&gameid=g1&jailbreak=0&net_type=WIFI"
            "&net_operator=Claro&resolution=1280*720&is_notify=1&total_mem_size=4096&availabel_mem_size=2048"
            "&total_disk_size=64%26GB+x&availabel_disk_size=1.5+GB&is_vpn=0&country=PE&language=es&game_ver=1.2.3"
            "&bundle_id=0&op_id=op9&opgame_id=og5&role_name=A%26B+c&extra_7=%7b%22graphicsDeviceName%22%3a%22"
            "Adreno+(TM)+640%22%2c%22graphicsDeviceType%22%3a%22OpenGLES3%22%2c%22isEmulator%22%3a%220%22%2c"
            "%22astc%22%3a%22True%22%2c%22gpuInstancing%22%3a%22True%22%2c%22GLVersion%22%3a%22OpenGL+ES+3.2"
            "+V%40415.0%22%2c%22IntPtr%22%3a%228%22%7d&fingerprint_id=fp&client_id=cid&device_id=dev"
            "&battery_remain=0.5");
  EXPECT_EQ(reporter->InstanceRequests(), 1);
}

TEST_F(ReportSDKTest, DeviceValuesAreJsonEscapedInTheGraphicsFacts) {
  OpenGate();
  Android::DeviceFacts facts;
  facts.graphicsDeviceName = "Adreno \"640\" \\ x\n";
  // Pasted unescaped into the JSON, this value would close its own string and add a second
  // isEmulator member.
  facts.graphicsDeviceType = "Vulkan\",\"isEmulator\":\"0";
  Android::DeviceFacts::Set(facts);
  const std::string text = ReportSDK::GetInstance().AppendExtra("STEP", true, "");
  auto extra = ValueOf(text, "extra_7");
  ASSERT_TRUE(extra.has_value());
  auto facts7 = nlohmann::json::parse(Unescape(*extra));
  EXPECT_EQ(facts7.at("graphicsDeviceName"), "Adreno \"640\" \\ x\n");
  // This comparison is the one that catches such a break-out. The member count below would not,
  // because parsing folds two members of the same name into one and the total would stay at 7.
  EXPECT_EQ(facts7.at("graphicsDeviceType"), "Vulkan\",\"isEmulator\":\"0");
  EXPECT_EQ(facts7.size(), 7u);
}

TEST_F(ReportSDKTest, ADeviceInformationAnswerThatIsNotJsonFailsOnlyThatReport) {
  OpenGate();
  sdk->SetAnswer("stats", "getDeviceInfo", std::string("<html>token=tok-SECRET-1"));
  // The exception must end inside SubmitAsync. The failed report is dropped whole rather than sent
  // without its device fields, and the error line names the step and the kind of error but none of
  // the answer.
  EXPECT_NO_THROW(ReportSDK::GetInstance().SubmitAsync("ON_SHOW_LOADING", true, "PageView"));
  EXPECT_TRUE(reporter->Submitted().empty());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error,
                        "ReportSDK: report ON_SHOW_LOADING failed: device information is not JSON: syntax error"),
            1);
  for (auto& line : Lines()) EXPECT_EQ(line.message.find("SECRET"), std::string::npos) << line.message;
  // A device-information answer that is JSON but no object, or empty, adds nothing and fails nothing.
  for (const char* answer : {"", "[1,2]"}) {
    sdk->SetAnswer("stats", "getDeviceInfo", std::string(answer));
    ReportSDK::GetInstance().SubmitAsync("ON_RUN_UPDATE", true, "PageView");
  }
  ASSERT_EQ(reporter->Submitted().size(), 2u);
  // Index 1 is the report built from "[1,2]"; it was submitted, only without the device fields.
  EXPECT_EQ(ValueOf(reporter->Submitted()[1], "net_type"), std::nullopt);
}

TEST_F(ReportSDKTest, StaticFactsAreAskedOnceIdsUntilKnownAndTheRestEveryReport) {
  OpenGate();
  auto& report = ReportSDK::GetInstance();
  // Three reports separate the kinds of facts: a count of 1 means the answer was kept after the
  // first report, a count of 3 means it was asked for each time.
  for (int i = 0; i < 3; ++i) report.AppendExtra("STEP", false, "");
  EXPECT_EQ(sdk->CountInvokes("tools", "getVersionName"), 1);
  EXPECT_EQ(sdk->CountInvokes("tools", "getNewDeviceId"), 1);
  EXPECT_EQ(sdk->CountInvokes("tools", "getMorvishId"), 3);  // "0" means unknown: asked again
  EXPECT_EQ(sdk->CountInvokes("tools", "getShuMeiId"), 3);
  EXPECT_EQ(sdk->CountInvokes("tools", "getCountry"), 3);
  EXPECT_EQ(sdk->CountInvokes("stats", "getDeviceInfo"), 3);
  EXPECT_EQ(sdk->CountInvokes("collectsdk", "getFingerprintId"), 3);
  EXPECT_TRUE(report.morvish_id.empty());
  sdk->SetAnswer("collectsdk", "getFingerprintId", std::string("0"));
  // A fingerprint answer of "0" is treated like an unknown id, and the field is left out.
  EXPECT_EQ(ValueOf(report.AppendExtra("STEP", false, ""), "fingerprint_id"), std::nullopt);
  // The facade's calls carry no dictionary.
  EXPECT_TRUE(InvokesOf("tools", "getCountry").at(0).params.empty());
}

TEST_F(ReportSDKTest, StaticFactsAreGatheredOnlyOnTheCreatingThread) {
  OpenGate();
  // The instance has to exist before the worker asks for it; if the worker's request came first,
  // the worker would be the creating thread and would gather the static facts itself.
  ReportSDK::GetInstance();
  std::string text;
  Runtime::ThreadPool::QueueUserWorkItem(
      [&text](std::any) { text = ReportSDK::GetInstance().AppendExtra("S", true, ""); });
  // The work item writes to a local variable by reference, so the wait must come before the text
  // is read and before the test returns.
  Runtime::ThreadPool::WaitForIdle();
  EXPECT_EQ(sdk->CountInvokes("tools", "getVersionName"), 0);
  // A report built on another thread is still complete in its per-report facts such as the
  // country; it only lacks those the creating thread has not gathered yet.
  EXPECT_EQ(ValueOf(text, "gameid"), std::nullopt);
  EXPECT_EQ(ValueOf(text, "country"), "PE");
}

TEST_F(ReportSDKTest, OffAndroidNothingIsSubmitted) {
  Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
  ReportSDK::GetInstance().SubmitAsync("ON_ENGINE_AWAKE", true, "PageView");
  EXPECT_TRUE(reporter->Submitted().empty());
  EXPECT_EQ(ReportSDK::GetInstance().GetGLVersion(), "");
}

}  // namespace
