// The numbering of device languages that configuration tables use.
#include "platform/engine/SystemLanguage.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemLanguageTest, NamesAndNumbersMatch) {
  EXPECT_EQ(static_cast<int>(Engine::SystemLanguageFromName("English")), 10);
  EXPECT_EQ(static_cast<int>(Engine::SystemLanguageFromName("Japanese")), 22);
  EXPECT_EQ(static_cast<int>(Engine::SystemLanguageFromName("ChineseSimplified")), 40);
  // Only the case of the first letter differs from a known name, so matching is case-sensitive.
  EXPECT_EQ(Engine::SystemLanguageFromName("english"), Engine::SystemLanguage::Unknown);
  // Each number from 0 through Unknown must survive the trip to a name and back; a value without a
  // name of its own fails here.
  for (int i = 0; i <= static_cast<int>(Engine::SystemLanguage::Unknown); ++i) {
    const auto language = static_cast<Engine::SystemLanguage>(i);
    EXPECT_EQ(Engine::SystemLanguageFromName(Engine::SystemLanguageName(language)), language);
  }
  EXPECT_EQ(Engine::SystemLanguageName(static_cast<Engine::SystemLanguage>(99)), "Unknown");
}

}  // namespace
