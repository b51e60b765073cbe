// The payload scrambler: round trips, check bytes, chaining, the key setting, and agreement with an
// independent reference implementation (tools/net_peer.py).
#include "net/CSocketCrypto.h"

#include "data/EmbeddedData.h"
#include "tests/net/CSocketCryptoTestAccess.h"
#include "tests/platform/runtime/PeerProcess.h"
#include "tests/support/Hex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Core::CSocketCrypto;

Bytes Pattern(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  unsigned state = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    state = state * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(state >> 16);
  }
  return bytes;
}

using TestSupport::Hex;

Bytes FromHex(const std::string& text) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  return bytes;
}

const std::string kBuiltInKey = TestSupport::RepoRoot() + "/data/payload_scrambler.key";

TEST(CSocketCryptoTest, RoundTripOverLengthsZeroToFiveThousand) {
  for (std::size_t n = 0; n <= 5000; ++n) {
    // The block sits inside a larger array: the bytes around it stay as they are.
    const Bytes plain = Pattern(n + 7, static_cast<unsigned>(n));
    Bytes data = plain;
    const auto check = CSocketCrypto::Crypt(data, 3, static_cast<std::int64_t>(n));
    ASSERT_TRUE(CSocketCrypto::Decrypt(data, 3, static_cast<std::int64_t>(n), check)) << n;
    ASSERT_EQ(data, plain) << n;
  }
}

TEST(CSocketCryptoTest, AnEmptyBlockCarriesTheChainingByteOnly) {
  Bytes none;
  const auto first = CSocketCrypto::Crypt(none, 0, 0);
  const auto second = CSocketCrypto::Crypt(none, 0, 0);
  EXPECT_EQ(first, second);  // nothing scrambled: the chaining byte did not change
  EXPECT_EQ(first[0] & 0x0F, 0);
  EXPECT_EQ(first[1] & 0xF0, 0);
  EXPECT_TRUE(CSocketCrypto::Decrypt(none, 0, 0, first));
}

TEST(CSocketCryptoTest, AChangedByteIsCaught) {
  const Bytes plain = Pattern(64, 11);
  Bytes scrambled = plain;
  const auto check = CSocketCrypto::Crypt(scrambled, 0, 64);
  // An 8-bit checksum: about one change in 256 keeps it by chance (which ones depends on the chaining
  // byte, so on the blocks scrambled before), hence a bound rather than all.
  int caught = 0;
  for (std::size_t i = 0; i < scrambled.size(); ++i) {
    for (std::uint8_t flip : {std::uint8_t{0x01}, std::uint8_t{0x80}, std::uint8_t{0xFF}}) {
      Bytes altered = scrambled;
      altered[i] ^= flip;
      if (!CSocketCrypto::Decrypt(altered, 0, 64, check)) ++caught;
      EXPECT_NE(altered, plain) << i;  // unscrambled all the same, into something else
    }
  }
  EXPECT_GE(caught, 64 * 3 - 10);
  // Check bytes of another block fail too.
  Bytes other = Pattern(64, 12);
  const auto otherCheck = CSocketCrypto::Crypt(other, 0, 64);
  Bytes copy = scrambled;
  EXPECT_FALSE(CSocketCrypto::Decrypt(copy, 0, 64, otherCheck));
}

TEST(CSocketCryptoTest, BlocksAreChainedYetUnscrambleInAnyOrder) {
  const Bytes plain = Pattern(100, 5);
  Bytes a = plain;
  Bytes b = plain;
  const auto checkA = CSocketCrypto::Crypt(a, 0, 100);
  const auto checkB = CSocketCrypto::Crypt(b, 0, 100);
  EXPECT_NE(a, b);  // the chaining byte changed between them
  EXPECT_TRUE(CSocketCrypto::Decrypt(b, 0, 100, checkB));
  EXPECT_TRUE(CSocketCrypto::Decrypt(a, 0, 100, checkA));
  EXPECT_EQ(a, plain);
  EXPECT_EQ(b, plain);
}

TEST(CSocketCryptoTest, RangesOutsideTheArrayThrowBeforeAnythingChanges) {
  Bytes data = Pattern(10, 1);
  const Bytes before = data;
  EXPECT_THROW(CSocketCrypto::Crypt(data, 5, 6), std::out_of_range);
  EXPECT_THROW(CSocketCrypto::Crypt(data, -1, 2), std::out_of_range);
  EXPECT_THROW(CSocketCrypto::Decrypt(data, 0, 11, Bytes{0, 0}), std::out_of_range);
  EXPECT_THROW(CSocketCrypto::Decrypt(data, 0, 10, Bytes{0}), std::out_of_range);
  EXPECT_EQ(data, before);
}

// Blocks scrambled on two threads at once: each stays valid (and the chaining byte is never torn).
TEST(CSocketCryptoTest, ScramblingOnTwoThreadsAtOnceKeepsEveryBlockValid) {
  auto work = [](unsigned seed, int* failures) {
    for (int i = 0; i < 3000; ++i) {
      const Bytes plain = Pattern(40 + i % 50, seed + static_cast<unsigned>(i));
      Bytes data = plain;
      const auto check = CSocketCrypto::Crypt(data, 0, static_cast<std::int64_t>(data.size()));
      if (!CSocketCrypto::Decrypt(data, 0, static_cast<std::int64_t>(data.size()), check) || data != plain) ++*failures;
    }
  };
  int failuresA = 0;
  int failuresB = 0;
  std::thread a(work, 1u, &failuresA);
  std::thread b(work, 100000u, &failuresB);
  a.join();
  b.join();
  EXPECT_EQ(failuresA, 0);
  EXPECT_EQ(failuresB, 0);
}

TEST(CSocketCryptoTest, AgreesWithTheReferenceImplementationBothWays) {
  ASSERT_EQ(ClientData::Find("payload_scrambler.key").size(), 128u);
  for (std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{127}, std::size_t{128}, std::size_t{300}}) {
    SCOPED_TRACE(n);
    const Bytes plain = Pattern(n, static_cast<unsigned>(n) + 40);
    Bytes data = plain;
    const auto check = CSocketCrypto::Crypt(data, 0, static_cast<std::int64_t>(n));
    std::istringstream out(TestSupport::PeerProcess::Run(
        {"unscramble", kBuiltInKey, Hex(data), std::to_string(check[0]), std::to_string(check[1])}));
    std::string hex, ok;
    out >> hex >> ok;
    EXPECT_EQ(hex, Hex(plain));
    EXPECT_EQ(ok, "True");

    // The reference scrambles with a chaining byte of its choosing; we unscramble it.
    std::istringstream back(TestSupport::PeerProcess::Run({"scramble", kBuiltInKey, Hex(plain), "201"}));
    std::string scrambledHex, checkHex;
    back >> scrambledHex >> checkHex;
    Bytes scrambled = FromHex(scrambledHex);
    ASSERT_EQ(scrambled.size(), n);
    EXPECT_TRUE(CSocketCrypto::Decrypt(scrambled, 0, static_cast<std::int64_t>(n), FromHex(checkHex)));
    EXPECT_EQ(scrambled, plain);
  }
}

TEST(CSocketCryptoTest, TheKeyTableCanBeReplacedByASetting) {
  const auto dir = std::filesystem::temp_directory_path() / ("payload_key_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto good = dir / "good.key";
  const auto bad = dir / "bad.key";
  const Bytes key = Pattern(128, 77);
  std::ofstream(good, std::ios::binary).write(reinterpret_cast<const char*>(key.data()), 128);
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(key.data()), 100);

  const Bytes plain = Pattern(50, 3);
  auto scrambleWith = [&](const char* path, Bytes& data) {
    ::setenv("CLIENT_PAYLOAD_SCRAMBLER_KEY", path, 1);
    Core::CSocketCryptoTestAccess::Reset();
    data = plain;
    return CSocketCrypto::Crypt(data, 0, 50);
  };
  Bytes withFile;
  const auto check = scrambleWith(good.c_str(), withFile);
  std::istringstream out(TestSupport::PeerProcess::Run(
      {"unscramble", good.string(), Hex(withFile), std::to_string(check[0]), std::to_string(check[1])}));
  std::string hex, ok;
  out >> hex >> ok;
  EXPECT_EQ(hex, Hex(plain));
  EXPECT_EQ(ok, "True");

  // A file that is not 128 bytes long leaves the built-in table in use.
  Bytes withBad;
  const auto badCheck = scrambleWith(bad.c_str(), withBad);
  std::istringstream builtIn(TestSupport::PeerProcess::Run(
      {"unscramble", kBuiltInKey, Hex(withBad), std::to_string(badCheck[0]), std::to_string(badCheck[1])}));
  builtIn >> hex >> ok;
  EXPECT_EQ(ok, "True");

  ::unsetenv("CLIENT_PAYLOAD_SCRAMBLER_KEY");
  Core::CSocketCryptoTestAccess::Reset();
  std::filesystem::remove_all(dir);
}

}  // namespace
