// Text forms of values and "{0}" formatting.
#include "core/TextFormat.h"

#include <gtest/gtest.h>

namespace {

TEST(TextFormat, FormatErrorsAndNumberTexts) {
  for (const char* bad : {"{", "}", "{x}", "{}", "{0", "{-1}"})
    EXPECT_THROW(Core::Format(bad, 1), Core::FormatException) << bad;
  EXPECT_EQ(Core::ToText(0.1f), "0.1");
  EXPECT_EQ(Core::ToText(-3), "-3");
  int x = 0;
  EXPECT_EQ(Core::ToText(&x).rfind("0x", 0), 0u);  // an address, not "True"
  EXPECT_EQ(Core::ToText(std::any(std::string("s"))), "s");
}

}  // namespace
