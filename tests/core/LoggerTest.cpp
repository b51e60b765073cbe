// The log front: sinks, formatting only while a sink is set, and format errors.
#include "core/Logger.h"

#include <any>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Core::Logger;

// Keeps the texts one log level emits, in order, so a test can compare whole vectors. The
// callbacks hold the address of a Sink local to the test body, so nothing may log between the end
// of that body and TearDown.
struct Sink {
  std::vector<std::string> lines;
  void Take(std::string text) { lines.push_back(std::move(text)); }
};

class LoggerTest : public ::testing::Test {
 protected:
  // The four sinks are static state of Logger and outlive a test. Clearing them all keeps the next
  // test from calling into a destroyed Sink.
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
  // "{1}" asks for a second argument and only index 0 exists, so not throwing shows that
  // formatting was skipped.
  EXPECT_NO_THROW(Logger::LogErrorFormat("{1}", 1));
  Sink sink;
  Logger::SetOnLogError(Core::CallBack<std::string>(&sink, &Sink::Take));
  // The same call throws once a sink is set, and nothing reaches the sink: the final comparison
  // holds only the two later lines.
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
  // Doubled braces are literal: "{{" gives "{", "{0}" gives 3 and "}}" gives "}", hence "{3}".
  Logger::LogFormat("{{{0}}}", 3);
  Logger::LogException("e");
  // A failed Assert adds no line to any of the four sinks, which the exact comparisons below
  // confirm.
  Logger::Assert(false, "no effect");
  EXPECT_EQ(log.lines, (std::vector<std::string>{"l", "{3}"}));
  EXPECT_EQ(warn.lines, (std::vector<std::string>{"wTrue"}));
  EXPECT_TRUE(error.lines.empty());
  EXPECT_EQ(exception.lines, (std::vector<std::string>{"e"}));
}

TEST_F(LoggerTest, ArgumentArrayFormsFormatEachElementAndNeverShowATypeName) {
  Sink log, warn, error;
  Logger::SetOnLog(Core::CallBack<std::string>(&log, &Sink::Take));
  Logger::SetOnLogWarn(Core::CallBack<std::string>(&warn, &Sink::Take));
  Logger::SetOnLogError(Core::CallBack<std::string>(&error, &Sink::Take));
  struct Opaque {};
  // One element per kind of text: an empty std::any formats as nothing, leaving "||", while an
  // unknown type and a nested array both become "<unprintable>".
  const Core::ObjectArray args = {std::string("a"), 2, 2.5, true, std::any(), Opaque{}, Core::ObjectArray{1}};
  const char* format = "{0}|{1}|{2}|{3}|{4}|{5}|{6}";
  const std::string expected = "a|2|2.5|True||<unprintable>|<unprintable>";
  Logger::LogFormat(format, args);
  Logger::LogWarningFormat(format, args);
  // The braced list becomes the argument array, so "{1}" picks 3 and "{0}" picks "queue".
  Logger::LogErrorFormat("{1} of {0}", {std::string("queue"), 3});
  Logger::LogFormat("{0}", Opaque{});  // a single argument of a type without a text form
  EXPECT_EQ(log.lines, (std::vector<std::string>{expected, "<unprintable>"}));
  EXPECT_EQ(warn.lines, (std::vector<std::string>{expected}));
  EXPECT_EQ(error.lines, (std::vector<std::string>{"3 of queue"}));
  EXPECT_THROW(Logger::LogErrorFormat("{2}", Core::ObjectArray{1, 2}), Core::FormatException);
  Logger::SetOnLogError({});
  EXPECT_NO_THROW(Logger::LogErrorFormat("{2}", Core::ObjectArray{1, 2}));  // no sink: not formatted
}

}  // namespace
