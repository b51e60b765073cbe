// Tests of the base-128 varint encoder.
#include "core/Varint.h"

#include "platform/runtime/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Seven bits go into each byte, lowest group first, and every byte but the last has its high bit
// set. 300 gives 0x2C with the high bit, 0xAC, then 300 >> 7 = 0x02.
struct Case {
  std::uint64_t value;
  Bytes encoding;
};

// Every length boundary, both sides.
const Case kCases[] = {
    {0, {0x00}},
    {1, {0x01}},
    {127, {0x7F}},
    {128, {0x80, 0x01}},
    {300, {0xAC, 0x02}},
    {16383, {0xFF, 0x7F}},
    {16384, {0x80, 0x80, 0x01}},
    {0x1FFFFF, {0xFF, 0xFF, 0x7F}},
    {0x200000, {0x80, 0x80, 0x80, 0x01}},
    {0xFFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    {0x10000000, {0x80, 0x80, 0x80, 0x80, 0x01}},
    {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    {0x100000000, {0x80, 0x80, 0x80, 0x80, 0x10}},
    {0x7FFFFFFFFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    {0x8000000000000000, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}},
    {UINT64_MAX, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
};

TEST(VarintTest, EncodesEachLengthBoundary) {
  for (const Case& c : kCases) {
    // Two spare bytes keep out[count] in range even after the longest encoding, and the 0xEE fill
    // shows whether that byte was touched.
    Bytes out(Core::Varint::MaxSize64 + 2, 0xEE);
    int count = Core::Varint::Encode64(c.value, out);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + count), c.encoding) << c.value;
    EXPECT_EQ(out[static_cast<std::size_t>(count)], 0xEE) << "wrote past the encoding of " << c.value;
    EXPECT_EQ(Core::Varint::Size64(c.value), static_cast<int>(c.encoding.size())) << c.value;

    // A wider value would be cut by the cast: 0x100000000 would become 0 and give one byte instead
    // of five.
    if (c.value <= UINT32_MAX) {
      auto value32 = static_cast<std::uint32_t>(c.value);
      Bytes out32(Core::Varint::MaxSize32);
      int count32 = Core::Varint::Encode32(value32, out32);
      EXPECT_EQ(Bytes(out32.begin(), out32.begin() + count32), c.encoding) << c.value;
      EXPECT_EQ(Core::Varint::Size32(value32), count32);
    }
  }
}

TEST(VarintTest, NegativeInt32TakesFiveBytesAsUnsigned) {
  // The cast of -1 wraps to 0xFFFFFFFF, whose 32 bits fill four groups of seven and leave four
  // bits, 0x0F. Comparing the whole buffer below also requires MaxSize32 to be exactly 5.
  Bytes out(Core::Varint::MaxSize32);
  int count = Core::Varint::Encode32(static_cast<std::uint32_t>(-1), out);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(out, (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
  EXPECT_EQ(Core::Varint::Size32(static_cast<std::uint32_t>(INT32_MIN)), 5);
}

TEST(VarintTest, WritesAtTheStreamPosition) {
  Runtime::MemoryStream stream(Bytes{9, 9, 9, 9});
  stream.SetPosition(1);
  Core::Varint::Write32(stream, 300);
  EXPECT_EQ(stream.Position(), 3);
  // Five bytes written from position 3 run past the four the stream began with, so it has to grow.
  // Only the leading 9 survives.
  Core::Varint::Write64(stream, 0x100000000);
  EXPECT_EQ(stream.ToArray(), (Bytes{9, 0xAC, 0x02, 0x80, 0x80, 0x80, 0x80, 0x10}));
}

}  // namespace
