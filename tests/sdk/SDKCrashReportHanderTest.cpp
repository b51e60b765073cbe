// Crash-report set-up and the extras attached to each report.
#include "sdk/SDKCrashReportHander.h"

#include "tests/sdk/SdkFixture.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using CrashReport::CrashReportClient;
using SDKModule::SDKCrashReportHander;

// Each test gets an empty persistent data folder of its own, set before the test calls Init. Init
// installs the handling, a logged error then produces a report, and the tests read the outcome
// from the client's set-up, its report file and its log lines.
class SDKCrashReportHanderTest : public TestSupport::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    const char* tmp = std::getenv("CLIENT_TEST_TMP");
    // ctest runs every case as a process of its own, side by side: one folder per case.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = std::filesystem::path(tmp ? tmp : "/tmp") / ("sdk-crash-handler-" + test);
    // Also done before the test, because a run that was broken off never reached TearDown and may
    // have left its files behind.
    std::filesystem::remove_all(folder);
    Engine::Application::SetPersistentDataPath(folder.string());
  }
  void TearDown() override {
    SdkFixture::TearDown();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

TEST_F(SDKCrashReportHanderTest, InitSetsUpTheClientAndReportsTheStep) {
  SDKCrashReportHander::Init();
  const CrashReport::Setup setup = CrashReportClient::CurrentSetup();
  EXPECT_FALSE(setup.debugMode);
  // The joined text is empty only if all three parts are, so one comparison covers them.
  EXPECT_EQ(setup.channel + setup.version + setup.user, "");
  EXPECT_EQ(setup.delayMs, 0);
  EXPECT_EQ(setup.autoReportLevel, CrashReport::LogSeverity::LogError);
  EXPECT_FALSE(setup.autoQuitApplication);
  EXPECT_FALSE(setup.hasLogCallback);
  EXPECT_EQ(setup.appId, SDKCrashReportHander::AppId);
  EXPECT_EQ(setup.appId.size(), 10u);
  EXPECT_TRUE(setup.initialised && setup.exceptionCapture);
  ASSERT_EQ(reporter->Submitted().size(), 1u);
  // Only the start is compared, since the fields that follow depend on device facts this test does
  // not set.
  EXPECT_EQ(reporter->Submitted()[0].rfind("ON_SDK_CRASH_HANDLER_OK&is_key_loading_step=1&log_type=PageView&", 0), 0u);
}

TEST_F(SDKCrashReportHanderTest, AnErrorLineBuildsAReportWithTheExtrasInOrder) {
  Android::DeviceFacts facts;
  facts.screenWidth = 2400;
  facts.screenHeight = 1080;
  facts.deviceModel = "Maker X1";
  facts.graphicsDeviceID = 1234;
  facts.graphicsDeviceVendorID = 20803;
  Android::DeviceFacts::Set(facts);
  SDKCrashReportHander::Init();
  Engine::LogConsole::LogWarning("only a warning");
  Engine::LogConsole::LogError("NullReferenceException in Battle");
  // The warning lies below the LogError report level and builds nothing, so only the error counts.
  EXPECT_EQ(CrashReportClient::ReportCount(), 1);

  std::ifstream file(CrashReportClient::ReportFilePath());
  std::string line;
  ASSERT_TRUE(std::getline(file, line));
  // ordered_json keeps the members as they stand in the file. Plain nlohmann::json would sort them
  // by name and put EngineVersion first, which would make the order check below useless.
  auto report = nlohmann::ordered_json::parse(line);
  EXPECT_EQ(report.at("message"), "NullReferenceException in Battle");
  std::vector<std::string> keys;
  for (auto& [key, value] : report.at("extras").items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"ScreenSolution", "deviceModel", "deviceName", "deviceType", "deviceUId",
                                            "gDId", "gDName", "gDVdr", "gDVer", "gDVdrID", "graphicsMemorySize",
                                            "systemMemorySize", "EngineVersion"}));
  // Width comes first, then height. The numeric ids below are attached as text, so 1234 is
  // compared with "1234".
  EXPECT_EQ(report["extras"]["ScreenSolution"], "2400x1080");
  EXPECT_EQ(report["extras"]["deviceModel"], "Maker X1");
  EXPECT_EQ(report["extras"]["gDId"], "1234");
  EXPECT_EQ(report["extras"]["gDVdrID"], "20803");
  auto lines = CrashReportClient::LogLines();
  // The client's log holds just the two lines written while the extras were attached; neither the
  // warning nor the error message shows up in it.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "extra handler");
  EXPECT_EQ(lines[0].severity, CrashReport::LogSeverity::Log);
  EXPECT_EQ(lines[1].text, "Package extra data");
  EXPECT_EQ(lines[1].severity, CrashReport::LogSeverity::LogInfo);
}

}  // namespace
