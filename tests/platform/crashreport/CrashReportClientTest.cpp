// The crash-report client stand-in: when console lines become reports, and what a report file line holds.
#include "platform/crashreport/CrashReportClient.h"

#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

using CrashReport::CrashReportClient;
using CrashReport::LogSeverity;

class CrashReportClientTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    const char* tmp = std::getenv("CLIENT_TEST_TMP");
    // ctest runs every case as a process of its own, side by side: one folder per case.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    folder = std::filesystem::path(tmp ? tmp : "/tmp") / ("crash-report-client-" + test);
    std::filesystem::remove_all(folder);
    Engine::Application::SetPersistentDataPath(folder.string());
  }
  void TearDown() override {
    CrashReportClient::Close();  // no report reaches the folder while it is removed
    std::filesystem::remove_all(folder);
    EngineFixture::TearDown();
  }
  static void Start(LogSeverity level) {
    CrashReportClient::ConfigDefault("store", "1.0", "", 0);
    CrashReportClient::ConfigAutoReportLogLevel(level);
    CrashReportClient::InitWithAppId("0123456789");
    CrashReportClient::EnableExceptionHandler();
  }
  std::vector<nlohmann::json> ReportLines() {
    std::vector<nlohmann::json> reports;
    std::ifstream file(CrashReportClient::ReportFilePath());
    for (std::string line; std::getline(file, line);) reports.push_back(nlohmann::json::parse(line));
    return reports;
  }
  std::filesystem::path folder;
};

TEST_F(CrashReportClientTest, ConsoleLinesAtOrAboveTheLevelBecomeReportsOnlyWhileSetUp) {
  Engine::LogConsole::LogError("before set-up");
  Start(LogSeverity::LogError);
  Engine::LogConsole::LogWarning("a warning");
  Engine::LogConsole::LogError("an error");
  Engine::LogConsole::LogException("an exception");
  CrashReportClient::Close();
  Engine::LogConsole::LogError("after close");
  auto reports = ReportLines();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["message"], "an error");
  EXPECT_EQ(reports[0]["severity"], "LogError");
  EXPECT_EQ(reports[0]["appId"], "0123456789");
  EXPECT_EQ(reports[0]["channel"], "store");
  EXPECT_EQ(reports[1]["severity"], "LogException");
  EXPECT_EQ(CrashReportClient::ReportCount(), 2);
}

TEST_F(CrashReportClientTest, TheExtrasHandlerFillsEachReportAndItsFailureIsNoted) {
  Start(LogSeverity::LogError);
  int calls = 0;
  CrashReportClient::SetLogCallbackExtrasHandler([&calls]() -> CrashReport::Extras {
    if (++calls == 2) throw std::runtime_error("extras failed");
    return {{"z", "1"}, {"a", "2"}};
  });
  Engine::LogConsole::LogError("one");
  Engine::LogConsole::LogError("two");
  auto reports = ReportLines();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0]["extras"].dump(), R"({"a":"2","z":"1"})");  // parsed unordered; both present
  EXPECT_TRUE(reports[1]["extras"].empty());
  EXPECT_NE(reports[1]["extrasError"].get<std::string>().find("extras failed"), std::string::npos);
}

TEST_F(CrashReportClientTest, WithoutAPersistentFolderReportsAreCountedButNotWritten) {
  Engine::Application::SetPersistentDataPath("");
  Start(LogSeverity::LogError);
  Engine::LogConsole::LogError("nowhere to write");
  EXPECT_EQ(CrashReportClient::ReportCount(), 1);
  EXPECT_EQ(CrashReportClient::ReportFilePath(), "");
  CrashReportClient::PrintLog(LogSeverity::LogInfo, "own line");
  ASSERT_EQ(CrashReportClient::LogLines().size(), 1u);
  EXPECT_EQ(CrashReportClient::LogLines()[0].text, "own line");
}

}  // namespace
