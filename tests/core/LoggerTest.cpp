// The log front: sinks, formatting only while a sink is set, and format errors.
#include "core/Logger.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Core::Logger;

struct Sink {
  std::vector<std::string> lines;
  void Take(std::string text) { lines.push_back(std::move(text)); }
};

class LoggerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Logger::SetOnLog({});
    Logger::SetOnLogWarn({});
    Logger::SetOnLogError({});
    Logger::SetOnLogException({});
  }
};

TEST_F(LoggerTest, EmptySinksDropMessagesWithoutFormatting) {
  // A bad format raises only when it would be formatted.
  EXPECT_NO_THROW(Logger::LogError("x"));
  EXPECT_NO_THROW(Logger::LogErrorFormat("{1}", 1));
  Sink sink;
  Logger::SetOnLogError(Core::CallBack<std::string>(&sink, &Sink::Take));
  EXPECT_THROW(Logger::LogErrorFormat("{1}", 1), Core::FormatException);
  Logger::LogErrorFormat("a {0} b {1} {0}", 1, "two");
  Logger::LogError(2.5f);
  EXPECT_EQ(sink.lines, (std::vector<std::string>{"a 1 b two 1", "2.5"}));
}

TEST_F(LoggerTest, EachLevelReachesItsOwnSink) {
  Sink log, warn, error, exception;
  Logger::SetOnLog(Core::CallBack<std::string>(&log, &Sink::Take));
  Logger::SetOnLogWarn(Core::CallBack<std::string>(&warn, &Sink::Take));
  Logger::SetOnLogError(Core::CallBack<std::string>(&error, &Sink::Take));
  Logger::SetOnLogException(Core::CallBack<std::string>(&exception, &Sink::Take));
  Logger::Log("l");
  Logger::LogWarningFormat("w{0}", true);
  Logger::LogFormat("{{{0}}}", 3);
  Logger::LogException("e");
  Logger::Assert(false, "no effect");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"l", "{3}"}));
  EXPECT_EQ(warn.lines, (std::vector<std::string>{"wTrue"}));
  EXPECT_TRUE(error.lines.empty());
  EXPECT_EQ(exception.lines, (std::vector<std::string>{"e"}));
}

}  // namespace
