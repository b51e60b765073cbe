// Text forms of values and "{0}" formatting.
#include "core/TextFormat.h"

#include <gtest/gtest.h>

#include <any>
#include <utility>
#include <vector>

namespace {

TEST(TextFormat, FormatErrorsAndNumberTexts) {
  // An argument is supplied, so each throw comes from the malformed placeholder and not from a
  // missing value.
  for (const char* bad : {"{", "}", "{x}", "{}", "{0", "{-1}"})
    EXPECT_THROW(Core::Format(bad, 1), Core::FormatException) << bad;
  EXPECT_EQ(Core::ToText(0.1f), "0.1");
  EXPECT_EQ(Core::ToText(-3), "-3");
  int x = 0;
  // rfind with position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(Core::ToText(&x).rfind("0x", 0), 0u);  // an address, not "True"
  EXPECT_EQ(Core::ToText(std::any(std::string("s"))), "s");
}

TEST(TextFormat, HeldValuesGiveTheirTextAndOtherTypesThePlaceholder) {
  // The char types differ: unsigned char 200 and signed char -5 are written as numbers, while
  // plain char 'x' is written as the character.
  const std::pair<std::any, const char*> cases[] = {
      {static_cast<unsigned char>(200), "200"}, {static_cast<signed char>(-5), "-5"},
      {static_cast<short>(-7), "-7"},           {static_cast<unsigned short>(7), "7"},
      {18446744073709551615ull, "18446744073709551615"}, {-9000000000ll, "-9000000000"},
      {'x', "x"},                               {0.5f, "0.5"},
      {std::any(), ""},                         {std::vector<int>{1}, "<unprintable>"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(Core::ToText(value), text) << text;
  EXPECT_EQ(Core::FormatObjects("{1}{0}", {1, std::string("b")}), "b1");
  // One argument has only index 0, so {1} is out of range.
  EXPECT_THROW(Core::FormatObjects("{1}", {1}), Core::FormatException);
}

}  // namespace
