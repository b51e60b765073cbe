// The payload scrambler: a chained add-XOR-rotate transform keyed by a 128-byte table, with two check bytes.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

namespace Core {

struct CSocketCryptoTestAccess;  // defined by the tests only: forgets the loaded key table

// Scrambles a block in place and returns two check bytes that carry the block's checksum and the chaining
// byte it was scrambled with; the receiver needs only the block, its length and the check bytes, so blocks
// can be unscrambled in any order.
//
// The key table is shared with the peers. It is the built-in data/payload_scrambler.key unless the
// environment variable CLIENT_PAYLOAD_SCRAMBLER_KEY names a file of exactly 128 bytes (read on first use;
// a bad file is reported on stderr and the built-in table kept).
//
// Thread-safe: the chaining byte is one atomic value, so blocks scrambled on several threads at once each
// stay valid and no update of it is lost.
class CSocketCrypto {
 public:
  using Key = std::array<std::uint8_t, 128>;
  using CheckBytes = std::array<std::uint8_t, 2>;

  // The chaining byte's value when the process starts.
  static constexpr std::uint8_t kInitialIv = 0x4B;

  // Scrambles data[position, position + len) in place and returns its check bytes; changes the chaining
  // byte. A range outside `data` throws std::out_of_range before anything is changed.
  static CheckBytes Crypt(std::span<std::uint8_t> data, std::int64_t position, std::int64_t len);

  // Unscrambles data[position, position + len) in place and returns whether its checksum matches the check
  // bytes `iv` (at least 2 bytes). The bytes are unscrambled either way; on false the caller discards them.
  // A range outside `data`, or fewer than 2 check bytes, throws std::out_of_range before anything changes.
  static bool Decrypt(std::span<std::uint8_t> data, std::int64_t position, std::int64_t len,
                      std::span<const std::uint8_t> iv);

 private:
  friend struct CSocketCryptoTestAccess;

  // The 8-bit fold: sum + value, or its complement's low 8 bits once it reaches 256.
  static int CalculateCheckSum(int checksum, int value);
  static std::uint8_t RotateLeft(std::uint8_t value, int count);
  static std::uint8_t RotateRight(std::uint8_t value, int count);

  static std::shared_ptr<const Key> keys();  // loaded on first use
  static void ResetKeys();                   // tests: the next use loads the table again

  static std::atomic<std::uint8_t> iv;  // kInitialIv; the chaining byte of the next block
};

}  // namespace Core
