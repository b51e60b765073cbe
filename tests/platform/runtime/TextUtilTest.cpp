// The run time's text utilities: case rules on non-ASCII bytes, splitting edge cases, strict integer parsing.
#include "platform/runtime/TextUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace Runtime::Text {
namespace {

TEST(TextUtilTest, CaseRulesTouchOnlyAsciiLetters) {
  // UTF-8 bytes (0xC3 0x84 is "Ä") and the bytes next to the letter ranges stay as they are.
  EXPECT_EQ(ToLower("AbZ@[`{\xC3\x84"), "abz@[`{\xC3\x84");
  EXPECT_EQ(ToUpper("abz@[`{\xC3\xA4"), "ABZ@[`{\xC3\xA4");
  EXPECT_TRUE(EqualsIgnoreCase("Transfer-Encoding", "transfer-encoding"));
  EXPECT_FALSE(EqualsIgnoreCase("@", "`"));  // 0x40 and 0x60 differ only in the case bit, but are no letters
  EXPECT_FALSE(EqualsIgnoreCase("\xC3\x84", "\xC3\xA4"));
  EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
}

TEST(TextUtilTest, AffixAndSubstringTests) {
  EXPECT_TRUE(StartsWithIgnoreCase("Audio/Music", "audio/"));
  EXPECT_FALSE(StartsWithIgnoreCase("Aud", "audio/"));
  EXPECT_TRUE(StartsWithIgnoreCase("x", ""));
  EXPECT_TRUE(EndsWithIgnoreCase("list.SETTINGS", ".settings"));
  EXPECT_FALSE(EndsWithIgnoreCase("s", ".settings"));
  EXPECT_TRUE(ContainsIgnoreCase("GameRes/ASSETS/x", "/assets/"));
  EXPECT_TRUE(ContainsIgnoreCase("list.SETTINGS", "settings"));  // at the very end
  EXPECT_TRUE(ContainsIgnoreCase("abc", "ABC"));                 // the whole text
  EXPECT_TRUE(ContainsIgnoreCase("abc", ""));
  EXPECT_FALSE(ContainsIgnoreCase("ab", "abc"));
  EXPECT_FALSE(ContainsIgnoreCase("aXbc", "abc"));
}

TEST(TextUtilTest, TrimRemovesOnlyCLocaleSpace) {
  EXPECT_EQ(Trim(" \t\r\n\f\vx y\v\f\n\r\t "), "x y");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is not white space here
}

TEST(TextUtilTest, SplitKeepsEveryPart) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Split("", '|'), V{""});
  EXPECT_EQ(Split("a||b|", '|'), (V{"a", "", "b", ""}));
  EXPECT_EQ(Split("|", '|'), (V{"", ""}));
}

TEST(TextUtilTest, SplitLinesReadsEveryLineEnd) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},  // LF then a lone CR: two line ends
      {"\r\n", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
  EXPECT_EQ(SplitNonEmptyLines("\r\na\r\n\r\nb\n"), (V{"a", "b"}));
}

TEST(TextUtilTest, ParseIntegerTakesOnlyWholeDecimalTexts) {
  EXPECT_EQ(ParseInteger<int>("42"), 42);
  EXPECT_EQ(ParseInteger<int>("-7"), -7);
  EXPECT_EQ(ParseInteger<int>("2147483647"), std::numeric_limits<int>::max());
  EXPECT_EQ(ParseInteger<std::int64_t>("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
  for (const char* bad : {"", " 1", "1 ", "+1", "1x", "0x10", "2147483648", "-", "1.0", "1e3"})
    EXPECT_EQ(ParseInteger<int>(bad), std::nullopt) << bad;
  EXPECT_EQ(ParseInteger<unsigned>("-1"), std::nullopt);
}

}  // namespace
}  // namespace Runtime::Text
