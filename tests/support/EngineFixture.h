// Test fixture: the whole process state fresh (a headless engine on the manual clock), with the log console
// captured.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/LogConsole.h"
#include "tests/support/ProcessState.h"

namespace TestSupport {

struct LoggedLine {
  Engine::LogLevel level;
  std::string message;
};

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    Engine::LogConsole::SetEcho(false);
    listener_ = Engine::LogConsole::AddListener(
        [this](const std::string& message, const std::string&, Engine::LogLevel level) {
          std::lock_guard<std::mutex> guard(lock_);
          lines_.push_back({level, message});
        });
  }
  void TearDown() override { ResetProcessState(); }

  std::vector<LoggedLine> Lines() {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }
  // Number of captured lines at `level` whose message contains `text`.
  int CountLogged(Engine::LogLevel level, const std::string& text) {
    int count = 0;
    for (auto& line : Lines())
      if (line.level == level && line.message.find(text) != std::string::npos) ++count;
    return count;
  }

 private:
  std::mutex lock_;
  std::vector<LoggedLine> lines_;
  int listener_ = 0;
};

}  // namespace TestSupport
