// The run time's MD5 digest: incremental hashing of bytes and streams, lower-case hexadecimal text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Runtime {

class Stream;

// One digest in progress. Not thread-safe; one object per digest. Backed by the system's crypto library.
class Md5 {
 public:
  using Digest = std::array<std::uint8_t, 16>;

  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Update(std::span<const std::uint8_t> bytes);
  void Update(std::string_view bytes);
  // Ends the digest; further Update or Final calls start a new one.
  Digest Final();

  // 32 lower-case hexadecimal digits of `digest`.
  static std::string ToHex(const Digest& digest);
  // Digest of `bytes` as 32 lower-case hexadecimal digits.
  static std::string HexOf(std::string_view bytes);
  // Digest of the stream's bytes from its position to its end, read 64 KiB at a time. Read failures
  // reach the caller.
  static std::string HexOf(Stream& stream);

 private:
  struct State;
  std::unique_ptr<State> state_;  // the crypto library's context; fresh after construction and Final
};

}  // namespace Runtime
