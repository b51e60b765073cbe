// The bit view over a byte array.
#include "core/BitSet.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16Text.h"

#include <algorithm>
#include <stdexcept>

namespace Core {
namespace {

// Maps bit numbers to bytes of a shared array, which is either handed in or allocated here. IsTrue
// and Set both locate their byte through ByteOf, the one place where bounds are checked.
BitSet::Bytes NewBytes(int bitSize) {
  if (bitSize < 0) throw Runtime::ArgumentOutOfRangeException("bitSize");
  return std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(bitSize / 8 + 1));
}

}  // namespace

// A null `buf` is passed on with length 0, so that the constructor below reports it.
BitSet::BitSet(Bytes buf, int validNum) : BitSet(buf, 0, buf ? static_cast<int>(buf->size()) : 0, validNum) {}

BitSet::BitSet(Bytes buf, int offset, int length, int validNum)
    : buf_(std::move(buf)), offset_(offset), capacity_(8 * length), validNum_(std::max(8 * length, validNum)) {
  if (!buf_) throw std::invalid_argument("BitSet: null buffer");
}

BitSet::BitSet(int bitSize) : buf_(NewBytes(bitSize)), capacity_(bitSize), validNum_(bitSize) {}

BitSet::BitSet(std::string_view bitStr) {
  // Decoding first makes bit numbers count UTF-16 units, not UTF-8 bytes.
  const std::u16string units = Runtime::Text::DecodeUtf8(bitStr);
  const int length = static_cast<int>(units.size());
  buf_ = NewBytes(length);
  capacity_ = validNum_ = length;
  for (int i = 0; i < length; ++i)
    if (units[static_cast<std::size_t>(i)] == u'1') SetTrue(i);
}

std::size_t BitSet::ByteOf(int bitIndex) const {
  // Widened to 64 bits so the sum cannot overflow. With offset 2, bit 11 lies in byte 3.
  const std::int64_t at = static_cast<std::int64_t>(offset_) + bitIndex / 8;
  // bitIndex needs its own test: -1 / 8 is 0 and would pass as a valid byte.
  if (bitIndex < 0 || at < 0 || at >= static_cast<std::int64_t>(buf_->size()))
    throw std::out_of_range("Index was outside the bounds of the array.");
  return static_cast<std::size_t>(at);
}

bool BitSet::IsTrue(int bitIndex) const { return ((*buf_)[ByteOf(bitIndex)] >> (bitIndex % 8) & 1) != 0; }

void BitSet::Set(int bitIndex, bool value) {
  std::uint8_t& byte = (*buf_)[ByteOf(bitIndex)];
  const auto mask = static_cast<std::uint8_t>(1u << (bitIndex % 8));
  byte = static_cast<std::uint8_t>(value ? byte | mask : byte & ~mask);
}

}  // namespace Core
