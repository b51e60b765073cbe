// 16-bit reads and writes on plain arrays: byte order, the index's step and the array's bounds.
#include "core/BitConvert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using Core::BitConvert;

TEST(BitConvertTest, ReadsUnsignedAndWritesLowByteFirst) {
  std::vector<std::uint8_t> bytes{0xFF, 0xFF, 0x34, 0x12, 0x00};
  int index = 0;
  EXPECT_EQ(BitConvert::ReadShort(bytes, index), 65535);
  EXPECT_EQ(BitConvert::ReadShort(bytes, index), 0x1234);
  EXPECT_EQ(index, 4);
  EXPECT_THROW(BitConvert::ReadShort(bytes, index), std::out_of_range);
  EXPECT_EQ(index, 4);

  index = 1;
  BitConvert::WriteShort(bytes, index, -2);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0xFE, 0xFF, 0x12, 0x00}));
  index = -1;
  EXPECT_THROW(BitConvert::WriteShort(bytes, index, 1), std::out_of_range);
}

}  // namespace
