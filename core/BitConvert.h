// 16-bit little-endian reads and writes on plain byte arrays, with a caller-held index.
#pragma once

#include <cstdint>
#include <span>

namespace Core {

// Neither grows anything; an index whose two bytes are not inside the array raises std::out_of_range
// and leaves `index` alone.
class BitConvert {
 public:
  // The unsigned 16-bit value at `index` (0 to 65,535); adds 2 to `index`.
  static int ReadShort(std::span<const std::uint8_t> arr, int& index);
  // Stores the low byte, then the high byte, at `index`; adds 2 to `index`.
  static void WriteShort(std::span<std::uint8_t> arr, int& index, std::int16_t value);
};

}  // namespace Core
