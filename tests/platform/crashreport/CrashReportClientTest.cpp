// The crash-report client stand-in: when console lines become reports, and what a report file line holds.
#include "platform/crashreport/CrashReportClient.h"

#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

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

// A monotonic clock the test moves by hand.
struct ManualClock {
  std::chrono::steady_clock::time_point now{};
  void Install() {
    CrashReportClient::SetClock([this] { return now; });
  }
};

TEST_F(CrashReportClientTest, IdenticalReportsAreMadeOncePerMinuteWithTheCountOfThoseLeftOut) {
  ManualClock clock;
  clock.Install();
  Start(LogSeverity::LogError);
  int extrasCalls = 0;
  CrashReportClient::SetLogCallbackExtrasHandler([&extrasCalls]() -> CrashReport::Extras {
    ++extrasCalls;
    return {};
  });
  for (int i = 0; i < 100; ++i) Engine::LogConsole::LogError("loop");
  Engine::LogConsole::LogError("other");
  Engine::LogConsole::LogException("loop");  // another severity is another text
  clock.now += std::chrono::seconds(59);
  Engine::LogConsole::LogError("loop");
  clock.now += std::chrono::seconds(1);
  Engine::LogConsole::LogError("loop");  // a minute after the first: made, with the count
  Engine::LogConsole::LogError("loop");   // counted again
  Engine::LogConsole::LogError("other");  // its own minute has passed too: made
  CrashReportClient::Close();             // writes the counts still pending
  auto reports = ReportLines();
  ASSERT_EQ(reports.size(), 6u);
  const std::pair<const char*, int> expected[] = {{"loop", 0},   {"other", 0}, {"loop", 0},
                                                  {"loop", 100}, {"other", 0}, {"loop", 1}};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reports[i]["message"], expected[i].first);
    EXPECT_EQ(reports[i].value("repeats", 0), expected[i].second);
  }
  EXPECT_EQ(reports[2]["severity"], "LogException");
  EXPECT_FALSE(reports[5].contains("extras"));  // a count line is not a report of its own
  EXPECT_EQ(CrashReportClient::ReportCount(), 5);
  EXPECT_EQ(extrasCalls, 5);  // nothing is built for a report left out
}

TEST_F(CrashReportClientTest, TheTextFollowedLongestMakesRoomAndItsCountIsWrittenFirst) {
  ManualClock clock;
  clock.Install();
  Start(LogSeverity::LogError);
  for (std::size_t i = 0; i < CrashReportClient::MaxTrackedTexts; ++i) {
    Engine::LogConsole::LogError("text " + std::to_string(i));
    clock.now += std::chrono::milliseconds(1);
  }
  Engine::LogConsole::LogError("text 0");  // counted
  Engine::LogConsole::LogError("one more");
  Engine::LogConsole::LogError("text 0");  // no longer followed: made again
  auto reports = ReportLines();
  ASSERT_EQ(reports.size(), CrashReportClient::MaxTrackedTexts + 3);
  const auto& count = reports[CrashReportClient::MaxTrackedTexts];
  EXPECT_EQ(count["message"], "text 0");
  EXPECT_EQ(count["repeats"], 1);
  EXPECT_EQ(reports[CrashReportClient::MaxTrackedTexts + 1]["message"], "one more");
  EXPECT_EQ(reports.back()["message"], "text 0");
  EXPECT_FALSE(reports.back().contains("repeats"));

  for (std::size_t i = 0; i < CrashReportClient::MaxLogLines + 10; ++i)
    CrashReportClient::PrintLog(LogSeverity::Log, std::to_string(i));
  const auto lines = CrashReportClient::LogLines();
  ASSERT_EQ(lines.size(), CrashReportClient::MaxLogLines);
  EXPECT_EQ(lines.back().text, std::to_string(CrashReportClient::MaxLogLines + 9));
}

TEST_F(CrashReportClientTest, TheReportFileStopsAtItsCapWithOneNoticeInThisRunAndTheNext) {
  constexpr std::int64_t cap = 4096;
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    CrashReportClient::Reset();
    CrashReportClient::SetMaxFileBytes(cap);
    Start(LogSeverity::LogError);
    for (int i = 0; i < 200; ++i) Engine::LogConsole::LogError("distinct " + std::to_string(run) + "/" + std::to_string(i));
    CrashReportClient::Close();
    EXPECT_LE(static_cast<std::int64_t>(std::filesystem::file_size(CrashReportClient::ReportFilePath())), cap);
    auto reports = ReportLines();
    ASSERT_GT(reports.size(), 2u);
    int notices = 0;
    for (const auto& report : reports) notices += report.contains("notice");
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(reports.back().contains("notice"));
    EXPECT_NE(reports.back()["notice"].get<std::string>().find("4096 bytes"), std::string::npos);
    EXPECT_EQ(reports[reports.size() - 2]["message"].get<std::string>().rfind("distinct 0/", 0), 0u);
  }
}

}  // namespace
