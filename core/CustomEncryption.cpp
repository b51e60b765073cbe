// The byte scrambler and the loading of its key table.
#include "core/CustomEncryption.h"

#include "core/LazyKey.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

namespace Core {
namespace {

// XORs bytes in place, either with a 256-byte table shared by the whole process (Shift) or with
// masks computed from a key and the data size (Crypto). Shift fetches its table through the one
// LazyKey that SetTable and ResetTable also act on, while Crypto never uses it. Repeating a call
// with the same arguments and span size restores the bytes.
constexpr const char* kTableVariable = "CLIENT_BYTE_SCRAMBLER_KEY";

// The function-local static is built on the first call, and C++ guarantees that concurrent first
// calls build it once.
LazyKey<256>& TableKey() {
  static LazyKey<256> table("CustomEncryption", "byte_scrambler.key", kTableVariable);
  return table;
}

}  // namespace

std::shared_ptr<const CustomEncryption::Table> CustomEncryption::funnyShifts() { return TableKey().Get(); }

void CustomEncryption::SetTable(std::span<const std::uint8_t, 256> table) { TableKey().Set(table); }

void CustomEncryption::ResetTable() { TableKey().Reset(); }

void CustomEncryption::Shift(std::span<std::uint8_t> buffer, int offset, int len, int keyOffset) {
  if (len <= 0) return;
  if (offset < 0 || keyOffset < 0) throw std::out_of_range("CustomEncryption.Shift: negative offset");
  // Holding the pointer keeps this one table alive and in use until the loop ends.
  const std::shared_ptr<const Table> table = funnyShifts();
  const std::size_t start = static_cast<std::size_t>(offset);
  const std::size_t end = start + static_cast<std::size_t>(len);
  // With offset 10, len 5 and a 12-byte buffer, stop is 12: bytes 10 and 11 change before the
  // throw. The max keeps an offset past the end from giving a stop below start.
  const std::size_t stop = std::min(end, std::max(start, buffer.size()));
  // 64-bit key position: keyOffset + i may pass the int range for long files.
  std::uint64_t key = static_cast<std::uint64_t>(keyOffset);
  for (std::size_t i = start; i < stop; ++i, ++key) buffer[i] ^= (*table)[key & 0xFF];
  if (end > buffer.size()) throw std::out_of_range("CustomEncryption.Shift: range past the end of the buffer");
}

void CustomEncryption::Crypto(std::span<std::uint8_t> data, int len, int key1) {
  if (len < 4) return;
  // The whole span's size enters the key, not len, so undoing needs a span of equal size.
  const std::uint32_t k = static_cast<std::uint32_t>(key1) + static_cast<std::uint32_t>(data.size());
  const std::uint8_t k0 = static_cast<std::uint8_t>(k);
  const std::uint8_t k1 = static_cast<std::uint8_t>(k >> 8);
  const std::uint8_t k2 = static_cast<std::uint8_t>(k >> 16);
  const std::uint8_t k3 = static_cast<std::uint8_t>(k >> 24);
  // Rounds down to a multiple of four: len 10 gives 8, leaving the last two bytes as they were.
  const std::size_t groups = static_cast<std::size_t>(len) & ~static_cast<std::size_t>(3);
  for (std::size_t g = 0; g < groups; g += 4) {
    const std::uint8_t o = static_cast<std::uint8_t>(g);
    // With k = 0x01020314 and g = 4, the first mask is (0x14 + 4) ^ 0x03 = 0x1B.
    const std::uint8_t masks[4] = {
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(k0 + o) ^ k1),
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(k1 + o) ^ k2),
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(k2 + o) ^ k0),
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(k3 + o) ^ k3),
    };
    for (std::size_t j = 0; j < 4; ++j) {
      if (g + j >= data.size()) throw std::out_of_range("CustomEncryption.Crypto: length past the end of the data");
      data[g + j] ^= masks[j];
    }
  }
}

}  // namespace Core
