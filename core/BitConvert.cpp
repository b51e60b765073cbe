// 16-bit little-endian reads and writes on plain byte arrays.
#include "core/BitConvert.h"

#include <stdexcept>

namespace Core {
namespace {

// Converts between integers and byte pairs, with one bounds check run before the array or index is
// touched.
void CheckTwoBytes(std::size_t size, int index) {
  // The negative test must come first: cast to an unsigned size, -1 + 2 wraps to 1 and would pass.
  if (index < 0 || static_cast<std::size_t>(index) + 2 > size)
    throw std::out_of_range("Index was outside the bounds of the array.");
}

}  // namespace

int BitConvert::ReadShort(std::span<const std::uint8_t> arr, int& index) {
  CheckTwoBytes(arr.size(), index);
  const auto at = static_cast<std::size_t>(index);
  index += 2;
  // Bytes 0x34, 0x12 give 0x1234, or 4,660.
  return arr[at] | arr[at + 1] << 8;
}

void BitConvert::WriteShort(std::span<std::uint8_t> arr, int& index, std::int16_t value) {
  CheckTwoBytes(arr.size(), index);
  const auto at = static_cast<std::size_t>(index);
  const auto bits = static_cast<std::uint16_t>(value);
  arr[at] = static_cast<std::uint8_t>(bits);
  arr[at + 1] = static_cast<std::uint8_t>(bits >> 8);
  index += 2;
}

}  // namespace Core
