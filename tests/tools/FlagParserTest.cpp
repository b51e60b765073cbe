// The builder programs' flag parser: values and switches in order, help, and the arguments it refuses.
#include "tools/FlagParser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Parsed {
  std::vector<std::string> seen;  // "flag=value" or "switch", in the order they were set
  bool read = false;              // what Parse returned
  std::string error;              // the std::invalid_argument text, or empty
};

Parsed ParseArguments(std::vector<const char*> arguments) {
  Parsed parsed;
  Tools::FlagParser flags;
  flags.Value("--out", [&](const std::string& value) { parsed.seen.push_back("out=" + value); })
      .Value("--name", [&](const std::string& value) { parsed.seen.push_back("name=" + value); })
      .Switch("--zip64", [&] { parsed.seen.push_back("zip64"); });
  arguments.insert(arguments.begin(), "program");
  try {
    parsed.read = flags.Parse(static_cast<int>(arguments.size()), arguments.data());
  } catch (const std::invalid_argument& e) {
    parsed.error = e.what();
  }
  return parsed;
}

TEST(FlagParserTest, ReadsValuesAndSwitchesInOrderAndRefusesTheRest) {
  using V = std::vector<std::string>;
  struct Case {
    std::vector<const char*> arguments;
    V seen;
    bool read;
    const char* error;
  } cases[] = {
      {{}, {}, true, ""},
      {{"--zip64", "--out", "a", "--out", "b"}, {"zip64", "out=a", "out=b"}, true, ""},
      {{"--out", "--zip64"}, {"out=--zip64"}, true, ""},  // a value is the next argument, whatever it is
      {{"--name", "x", "-h", "--bogus"}, {"name=x"}, false, ""},  // help ends the reading
      {{"--out", "a", "--help"}, {"out=a"}, false, ""},
      {{"--out"}, {}, false, "missing value after --out"},
      {{"--zip64", "--bogus", "--out", "a"}, {"zip64"}, false, "unknown argument --bogus"},
      {{"out"}, {}, false, "unknown argument out"},
  };
  for (const Case& c : cases) {
    const Parsed parsed = ParseArguments(c.arguments);
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_EQ(parsed.seen, c.seen);
    EXPECT_EQ(parsed.read, c.read);
    EXPECT_EQ(parsed.error, c.error);
  }
}

}  // namespace
