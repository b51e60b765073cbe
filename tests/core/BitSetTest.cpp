// Bit views: their sizes, the larger-of valid count, bits in a shared array at an offset, and array bounds.
#include "core/BitSet.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Core::BitSet;

std::string Pattern(const BitSet& bits, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += bits.IsTrue(i) ? '1' : '0';
  return text;
}

TEST(BitSetTest, ConstructorsGiveTheirSizes) {
  struct Case {
    const char* what;
    BitSet bits;
    int capacity;
    int validNum;
    std::size_t bytes;
  };
  auto four = std::make_shared<std::vector<std::uint8_t>>(4);
  const Case cases[] = {
      {"over an array", BitSet(four), 32, 32, 4},
      {"over an array, validNum larger", BitSet(four, 40), 32, 40, 4},
      {"over an array, validNum smaller", BitSet(four, 3), 32, 32, 4},
      {"over a slice", BitSet(four, 1, 2, 0), 16, 16, 4},
      {"of 8 bits: a spare byte", BitSet(8), 8, 8, 2},
      {"of 0 bits", BitSet(0), 0, 0, 1},
      {"of a text", BitSet(std::string_view("0110")), 4, 4, 1},
      {"of a text in UTF-16 units", BitSet(std::string_view("1\xC3\xA9" "1")), 3, 3, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bits.Capacity(), c.capacity) << c.what;
    EXPECT_EQ(c.bits.ValidNum(), c.validNum) << c.what;
    EXPECT_EQ(c.bits.Buf()->size(), c.bytes) << c.what;
  }
  EXPECT_EQ(Pattern(BitSet(std::string_view("0110")), 4), "0110");
  EXPECT_EQ(Pattern(BitSet(std::string_view("1\xC3\xA9" "1")), 3), "101");
  EXPECT_THROW(BitSet(-1), Runtime::ArgumentOutOfRangeException);
}

TEST(BitSetTest, SetsAndClearsBitsOfASharedArrayAtItsOffset) {
  auto bytes = std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0xFF, 0x00, 0x00});
  BitSet bits(bytes, 1, 1);
  bits.SetTrue(0);
  bits.Set(7, true);
  bits.Set(0, false);
  EXPECT_EQ((*bytes)[1], 0x80);
  EXPECT_EQ((*bytes)[0], 0xFF);  // before the view's first byte: untouched
  EXPECT_TRUE(bits.IsTrue(7));
  // Beyond Capacity but inside the array: allowed; beyond the array: refused.
  bits.SetTrue(8);
  EXPECT_EQ((*bytes)[2], 0x01);
  EXPECT_THROW(bits.IsTrue(16), std::out_of_range);
  EXPECT_THROW(bits.SetTrue(-1), std::out_of_range);
}

}  // namespace
