// The payload scrambler and the loading of its key table.
#include "net/CSocketCrypto.h"

#include "core/LazyKey.h"

#include <algorithm>
#include <stdexcept>

namespace Core {
namespace {

constexpr const char* kKeyVariable = "CLIENT_PAYLOAD_SCRAMBLER_KEY";
constexpr const char* kKeyFile = "payload_scrambler.key";

LazyKey<128>& KeyTable() {
  // Built on the first call; C++ makes that initialization safe when several threads arrive at
  // once.
  static LazyKey<128> key("CSocketCrypto", kKeyFile, kKeyVariable);
  return key;
}

void CheckRange(std::span<const std::uint8_t> data, std::int64_t position, std::int64_t len) {
  // Subtracting avoids the overflow that position + len could cause. With 10 bytes and position 4,
  // a len of 6 passes and 7 throws; position 10 with len 0 is valid.
  if (position < 0 || len < 0 || position > static_cast<std::int64_t>(data.size()) ||
      len > static_cast<std::int64_t>(data.size()) - position)
    throw std::out_of_range("Index was outside the bounds of the array.");
}

}  // namespace

std::atomic<std::uint8_t> CSocketCrypto::iv{CSocketCrypto::kInitialIv};

std::shared_ptr<const CSocketCrypto::Key> CSocketCrypto::keys() { return KeyTable().Get(); }

void CSocketCrypto::ResetKeys() { KeyTable().Reset(); }

int CSocketCrypto::CalculateCheckSum(int checksum, int value) {
  const int s = checksum + value;
  // The result stays within 0 to 255: 200 + 100 = 300 (0x12C), whose complement's low byte is
  // 0xD3, or 211.
  return s < 256 ? s : (~s) & 0xFF;
}

std::uint8_t CSocketCrypto::RotateLeft(std::uint8_t value, int count) {
  count &= 7;
  // Masking the second shift keeps count 0 correct, as both halves are then the value itself.
  // Example: 0x81 rotated by 3 gives 0x08 | 0x04 = 0x0C.
  return static_cast<std::uint8_t>((value << count) | (value >> ((8 - count) & 7)));
}

std::uint8_t CSocketCrypto::RotateRight(std::uint8_t value, int count) {
  count &= 7;
  return static_cast<std::uint8_t>((value >> count) | (value << ((8 - count) & 7)));
}

CSocketCrypto::CheckBytes CSocketCrypto::Crypt(std::span<std::uint8_t> data, std::int64_t position, std::int64_t len) {
  CheckRange(data, position, len);
  const std::shared_ptr<const Key> key = keys();
  const std::uint8_t v = iv.load();
  // The key index is taken modulo 128, so only the low bits of the 32-bit length count.
  const std::uint32_t n = static_cast<std::uint32_t>(len);
  std::uint8_t* block = data.data() + position;
  int sum = 0;
  std::uint8_t prev = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t c = block[i];
    // The sum covers the plain byte, so it must be taken before the byte is overwritten.
    sum = CalculateCheckSum(sum, c);
    const std::uint8_t mixed = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c + prev) ^ (*key)[(v + n + i) & 127]);
    const std::uint8_t out = RotateLeft(mixed, 3);
    block[i] = out;
    prev = out;
  }
  // XORed in rather than stored: a block scrambled meanwhile on another thread keeps its own update.
  iv.fetch_xor(prev);
  // Each check byte carries half of v and half of the sum. With v 0x4B and sum 0xD3 they are 0x43
  // and 0xDB, from which Decrypt rebuilds both. It must be the v read at the start, not the
  // updated chaining byte.
  return {static_cast<std::uint8_t>((v & 0xF0) | (sum & 0x0F)), static_cast<std::uint8_t>((v & 0x0F) | (sum & 0xF0))};
}

// The parameter iv hides the static member, so the shared chaining byte is neither read nor
// changed here.
bool CSocketCrypto::Decrypt(std::span<std::uint8_t> data, std::int64_t position, std::int64_t len,
                            std::span<const std::uint8_t> iv) {
  CheckRange(data, position, len);
  if (iv.size() < 2) throw std::out_of_range("Index was outside the bounds of the array.");
  const std::shared_ptr<const Key> key = keys();
  const std::uint8_t r0 = iv[0];
  const std::uint8_t r1 = iv[1];
  const std::uint8_t v = static_cast<std::uint8_t>((r0 & 0xF0) | (r1 & 0x0F));
  const int expected = (r1 & 0xF0) | (r0 & 0x0F);
  const std::uint32_t n = static_cast<std::uint32_t>(len);
  std::uint8_t* block = data.data() + position;
  int sum = 0;
  std::uint8_t prev = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    // Undoes Crypt's steps in reverse order: rotate, XOR, subtract. The scrambled byte is saved
    // first because the next step subtracts it, not the plain one.
    const std::uint8_t s = block[i];
    const std::uint8_t plain =
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(RotateRight(s, 3) ^ (*key)[(v + n + i) & 127]) - prev);
    block[i] = plain;
    prev = s;
    sum = CalculateCheckSum(sum, plain);
  }
  return sum == expected;
}

}  // namespace Core
