// Outside text in log lines: bounded, cut on a whole UTF-8 sequence, with the count of what was left out.
#include "core/OutsideText.h"

#include <gtest/gtest.h>

namespace Core {
namespace {

TEST(OutsideTextTest, QuotesAtMostTheLimit) {
  EXPECT_EQ(QuoteOutside("short"), "short");
  EXPECT_EQ(QuoteOutside(std::string(kMaxQuotedBytes, 'a')), std::string(kMaxQuotedBytes, 'a'));
  const std::string huge(5 * 1024 * 1024, 'x');
  const std::string quoted = QuoteOutside(huge);
  EXPECT_EQ(quoted, std::string(kMaxQuotedBytes, 'x') + "... (" + std::to_string(huge.size() - kMaxQuotedBytes) + " more bytes)");
  EXPECT_EQ(QuoteOutside("abcdef", 0), "... (6 more bytes)");
}

TEST(OutsideTextTest, NeverCutsInsideAUtf8Sequence) {
  // "\xE2\x82\xAC" is one three-byte character; a limit of 4 would cut it after its first byte.
  EXPECT_EQ(QuoteOutside("abc\xE2\x82\xAC" "def", 4), "abc... (6 more bytes)");
  EXPECT_EQ(QuoteOutside("abc\xE2\x82\xAC" "def", 6), "abc\xE2\x82\xAC... (3 more bytes)");
}

}  // namespace
}  // namespace Core
