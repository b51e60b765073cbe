// The byte scrambler of stored game files and metadata images: XOR with a 256-byte key table.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace Core {

struct CustomEncryptionTestAccess;  // defined by the tests only: forgets the loaded table

// The key table is part of the stored format. It is the built-in data/byte_scrambler.key unless the
// environment variable CLIENT_BYTE_SCRAMBLER_KEY names a file of exactly 256 bytes (read when the table is
// first used; a bad file is reported on stderr and the built-in table kept) or SetTable replaced it.
// All operations are safe from any thread.
class CustomEncryption {
 public:
  using Table = std::array<std::uint8_t, 256>;

  // XORs buffer[offset + i] with table[(keyOffset + i) mod 256] for i in [0, len); its own inverse.
  // Callers pass as keyOffset the file position of buffer[offset] plus the file's total length.
  // Requires offset >= 0, keyOffset >= 0 and offset + len <= buffer size: otherwise throws
  // std::out_of_range after processing the bytes before the end, never writing outside the buffer.
  // Nothing happens when len <= 0.
  static void Shift(std::span<std::uint8_t> buffer, int offset, int len, int keyOffset);

  // Keyed in-place scramble of the whole groups of four bytes among the first `len`, its own inverse.
  // Nothing when len < 4. k = key1 + data size (32-bit wrapping), bytes k0 (lowest) to k3; for each group
  // start g, o = g mod 256, sums mod 256: byte g ^= (k0 + o) ^ k1, g + 1 ^= (k1 + o) ^ k2,
  // g + 2 ^= (k2 + o) ^ k0, g + 3 ^= (k3 + o) ^ k3. Requires len <= data size: otherwise throws
  // std::out_of_range on reaching the end, after the bytes before it.
  static void Crypto(std::span<std::uint8_t> data, int len, int key1);

  // Replaces the key table (for programs that read it from their own settings).
  static void SetTable(std::span<const std::uint8_t, 256> table);

 private:
  friend struct CustomEncryptionTestAccess;

  // The key table in use, loaded on first use.
  static std::shared_ptr<const Table> funnyShifts();
  // Forgets the table, so the next use loads it again.
  static void ResetTable();
};

}  // namespace Core
