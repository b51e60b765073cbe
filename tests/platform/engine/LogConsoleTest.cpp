// Log console: filter, enable flag, and delivery of other threads' messages on the main thread.
#include "platform/engine/LogConsole.h"

#include <thread>

#include "platform/engine/FrameDriver.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::LogConsole;
using Engine::LogLevel;
using LogConsoleTest = TestSupport::EngineFixture;

// Lowering the filter threshold admits more: at Warning only the plain log is dropped, and at
// Error the assert is dropped as well, while exceptions pass both settings. The enable flag is
// separate and silences even errors.
TEST_F(LogConsoleTest, FilterAndEnableFlag) {
  LogConsole::SetFilterLevel(LogLevel::Warning);
  LogConsole::Log("dropped");
  LogConsole::LogWarning("kept warning");
  LogConsole::LogError("kept error");
  LogConsole::LogException("kept exception");
  LogConsole::SetFilterLevel(LogLevel::Error);
  LogConsole::LogAssert("dropped assert");
  LogConsole::LogException("still kept");
  LogConsole::SetEnabled(false);
  LogConsole::LogError("dropped while disabled");
  // Four messages survive, three logged under the Warning filter and one exception under the Error
  // filter, so index 3 is the last one kept.
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].message, "kept warning");
  EXPECT_EQ(lines[3].message, "still kept");
  EXPECT_STREQ(Engine::LogLevelName(LogLevel::Exception), "Exception");
}

TEST_F(LogConsoleTest, OtherThreadsReachListenersInTheNextFrame) {
  std::thread::id seenOn;
  LogConsole::AddListener([&](const std::string& message, const std::string&, LogLevel) {
    if (message == "from worker") seenOn = std::this_thread::get_id();
  });
  // The join ensures the logging call has returned before the count of 0 is checked, so the zero
  // shows the message waiting for a frame and not a thread that has yet to run.
  std::thread([] { LogConsole::LogError("from worker"); }).join();
  EXPECT_EQ(CountLogged(LogLevel::Error, "from worker"), 0);
  Engine::FrameDriver::Step();
  EXPECT_EQ(CountLogged(LogLevel::Error, "from worker"), 1);
  EXPECT_EQ(seenOn, std::this_thread::get_id());
}

}  // namespace
