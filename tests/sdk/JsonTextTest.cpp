// Token-safe JSON reading.
#include "sdk/JsonText.h"

#include <gtest/gtest.h>

namespace {

using SDKModule::JsonText;

TEST(JsonTextTest, ParseFailuresNameKindAndOffsetButNeverTheText) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"tok-SECRET", "syntax error at byte 2"},
      {R"({"a":"tok-SECRET)", "syntax error at byte 17"},
      {R"({"a":tok-SECRET})", "syntax error at byte 7"},
      {"", "syntax error at byte 1"},
      {R"(["\uD800tok-SECRET"])", "syntax error at byte 9"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(JsonText::Parse(c.text, &error).has_value()) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
  auto parsed = JsonText::Parse(R"({"a":"b","n":1})");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(JsonText::TextMember(*parsed, "a"), "b");
  // A number is not converted to text; it reads the same as a missing member.
  EXPECT_EQ(JsonText::TextMember(*parsed, "n"), std::nullopt);
  EXPECT_EQ(JsonText::TextMember(nlohmann::json::array(), "a"), std::nullopt);
}

}  // namespace
