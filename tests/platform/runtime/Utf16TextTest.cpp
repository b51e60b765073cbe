// UTF-8 and UTF-16 conversions: surrogate pairs, the maximal-subpart replacement, lone surrogates.
#include "platform/runtime/Utf16Text.h"

#include <gtest/gtest.h>

#include <string>

namespace Runtime::Text {
namespace {

TEST(Utf16TextTest, ConvertsBothWaysAndReplacesWhatHasNoForm) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string units;
    bool replaced;
  };
  // A valid but cut-off prefix becomes one U+FFFD, so E4 B8 gives a single one. In ED A0 80 the A0
  // may not follow ED, so each of the three bytes gets its own. Literals are split where a
  // following letter would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"ASCII", "AB", u"AB", false},
      {"two and three bytes", "\xC3\xA9\xE4\xB8\x96", u"\u00E9\u4E16", false},
      {"a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600", false},
      {"a stray continuation byte", "a\x80" "b", u"a\uFFFDb", true},
      {"a truncated sequence, then ASCII", "\xE4\xB8" "a", u"\uFFFDa", true},
      {"an overlong form", "\xC0\xAF", u"\uFFFD\uFFFD", true},
      {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the check fails if `DecodeUtf8` leaves the
    // flag unset.
    bool replaced = !c.replaced;
    EXPECT_EQ(DecodeUtf8(c.utf8, replaced), c.units) << c.what;
    EXPECT_EQ(replaced, c.replaced) << c.what;
    // Replaced text can't make the round trip: U+FFFD encodes as EF BF BD, not as the original
    // bytes.
    if (!c.replaced) {
      EXPECT_EQ(EncodeUtf8(c.units), c.utf8) << c.what;
    }
  }
  EXPECT_EQ(EncodeUtf8(u"\xD800" "a"), "\xEF\xBF\xBD" "a");  // a lone high surrogate
  EXPECT_EQ(EncodeUtf8(u"\xDC00"), "\xEF\xBF\xBD");           // a lone low surrogate
  // Low byte first, this is D83D DE00 0041: a surrogate pair and "A". The 3 passed below counts
  // units, not the six bytes.
  const std::uint8_t stored[] = {0x3D, 0xD8, 0x00, 0xDE, 0x41, 0x00};
  EXPECT_EQ(EncodeUtf16Le(stored, 3), "\xF0\x9F\x98\x80" "A");
}

}  // namespace
}  // namespace Runtime::Text
