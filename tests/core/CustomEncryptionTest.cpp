// The byte scrambler: table XOR at file positions, the keyed group scramble, range failures, table sources.
#include "core/CustomEncryption.h"

#include "data/EmbeddedData.h"
#include "tests/core/CustomEncryptionTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::CustomEncryption;
using Bytes = std::vector<std::uint8_t>;

Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// The built-in key, read straight from the embedded data file.
std::array<std::uint8_t, 256> EmbeddedKey() {
  std::span<const unsigned char> bytes = ClientData::Find("byte_scrambler.key");
  std::array<std::uint8_t, 256> key{};
  EXPECT_EQ(bytes.size(), key.size());
  std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
  return key;
}

// The table in use, observed as Shift of zero bytes with key offset 0.
Bytes TableInUse() {
  Bytes zeros(256);
  CustomEncryption::Shift(zeros, 0, 256, 0);
  return zeros;
}

TEST(CustomEncryptionTest, ShiftXorsFilePositionPlusLengthIntoTheTable) {
  const auto key = EmbeddedKey();
  const std::size_t n = 3000;  // file length
  const Bytes original = Pattern(n);
  Bytes file = original;
  CustomEncryption::Shift(file, 0, 2020, static_cast<int>(n));
  for (std::size_t p = 0; p < n; ++p) {
    const std::uint8_t expected = p < 2020 ? original[p] ^ key[(p + n) % 256] : original[p];
    ASSERT_EQ(file[p], expected) << p;
  }
  // Undoing it in pieces, as a reader does, with key offset = position + length.
  for (int start = 0; start < 2020; start += 300) {
    const int len = std::min(300, 2020 - start);
    CustomEncryption::Shift(file, start, len, start + static_cast<int>(n));
  }
  EXPECT_EQ(file, original);
}

TEST(CustomEncryptionTest, ShiftRangePastTheEndProcessesUpToTheEndAndThrows) {
  struct Case {
    int offset, len, keyOffset;
    std::size_t processedFrom, processedTo;  // bytes of the 10-byte view that change
    bool throws;
  };
  const Case cases[] = {
      {6, 8, 0, 6, 10, true},    // runs past the end: 6..9 processed
      {10, 1, 0, 0, 0, true},    // starts at the end
      {12, 1, 0, 0, 0, true},    // starts past the end
      {-1, 4, 0, 0, 0, true},    // negative offset
      {0, 4, -1, 0, 0, true},    // negative key offset
      {99, 0, -5, 0, 0, false},  // nothing to do
      {2, 8, 5, 2, 10, false},   // exactly up to the end
  };
  const auto key = EmbeddedKey();
  for (const Case& c : cases) {
    Bytes backing = Pattern(14);
    const Bytes original = backing;
    std::span<std::uint8_t> view(backing.data(), 10);
    if (c.throws) {
      EXPECT_THROW(CustomEncryption::Shift(view, c.offset, c.len, c.keyOffset), std::out_of_range) << c.offset;
    } else {
      EXPECT_NO_THROW(CustomEncryption::Shift(view, c.offset, c.len, c.keyOffset));
    }
    for (std::size_t i = 0; i < backing.size(); ++i) {
      const bool processed = i >= c.processedFrom && i < c.processedTo;
      const std::uint8_t expected =
          processed ? original[i] ^ key[(i - static_cast<std::size_t>(c.offset) + static_cast<std::size_t>(c.keyOffset)) % 256]
                    : original[i];
      EXPECT_EQ(backing[i], expected) << "case offset " << c.offset << " byte " << i;
    }
  }
}

TEST(CustomEncryptionTest, CryptoScramblesWholeGroupsWithTheKeyOfTheWholeLength) {
  // k = key1 + data size = 0x04030201: k0..k3 = 1, 2, 3, 4. Worked by hand for zero data:
  // group 0 (o = 0): 1^2, 2^3, 3^1, 4^4; group 4 (o = 4): 5^2, 6^3, 7^1, 8^4.
  Bytes data(10, 0);
  CustomEncryption::Crypto(data, 9, 0x04030201 - 10);
  EXPECT_EQ(data, (Bytes{3, 1, 2, 0, 7, 5, 6, 12, 0, 0}));  // trailing len % 4 bytes untouched
  CustomEncryption::Crypto(data, 9, 0x04030201 - 10);
  EXPECT_EQ(data, Bytes(10, 0));

  // The group offset wraps every 256 bytes; sums wrap mod 256.
  Bytes wide(264, 0);
  CustomEncryption::Crypto(wide, 264, static_cast<int>(0xFFFFFFFFu - 264));  // k = 0xFFFFFFFF
  EXPECT_EQ((Bytes(wide.begin(), wide.begin() + 4)), (Bytes{0, 0, 0, 0}));   // (255 + 0) ^ 255
  EXPECT_EQ((Bytes(wide.begin() + 4, wide.begin() + 8)), (Bytes{252, 252, 252, 252}));  // (255 + 4) ^ 255
  EXPECT_EQ((Bytes(wide.begin() + 256, wide.begin() + 264)), (Bytes(wide.begin(), wide.begin() + 8)));

  Bytes small{9, 9, 9};
  CustomEncryption::Crypto(small, 3, 12345);
  EXPECT_EQ(small, (Bytes{9, 9, 9}));
}

TEST(CustomEncryptionTest, CryptoLengthPastTheEndThrowsAfterTheBytesBefore) {
  Bytes backing(10, 0);
  std::span<std::uint8_t> view(backing.data(), 6);
  EXPECT_THROW(CustomEncryption::Crypto(view, 8, 0x04030201 - 6), std::out_of_range);
  EXPECT_EQ(backing, (Bytes{3, 1, 2, 0, 7, 5, 0, 0, 0, 0}));
}

class CustomEncryptionTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("CLIENT_TEST_TMP");
    // ctest runs every case as a process of its own, side by side: one folder per case, so one case's
    // TearDown cannot remove the key file another is reading.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dir = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) /
          ("custom_encryption-" + test);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    unsetenv("CLIENT_BYTE_SCRAMBLER_KEY");
    Core::CustomEncryptionTestAccess::Reset();
    std::filesystem::remove_all(dir);
  }
  std::string WriteKey(const std::string& name, std::size_t size) {
    const std::filesystem::path path = dir / name;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(255 - i));
    return path.string();
  }
  void UseKeyFile(const std::string& path) {
    setenv("CLIENT_BYTE_SCRAMBLER_KEY", path.c_str(), 1);
    Core::CustomEncryptionTestAccess::Reset();
  }

  std::filesystem::path dir;
};

TEST_F(CustomEncryptionTableTest, KeyFileFromTheEnvironmentReplacesTheBuiltInTable) {
  UseKeyFile(WriteKey("good.key", 256));
  Bytes expected(256);
  for (std::size_t i = 0; i < 256; ++i) expected[i] = static_cast<std::uint8_t>(255 - i);
  EXPECT_EQ(TableInUse(), expected);
}

TEST_F(CustomEncryptionTableTest, BadKeyFileIsReportedAndTheBuiltInTableKept) {
  const auto key = EmbeddedKey();
  const Bytes builtIn(key.begin(), key.end());
  for (const std::string& path : {WriteKey("short.key", 255), WriteKey("long.key", 257), (dir / "absent.key").string()}) {
    UseKeyFile(path);
    testing::internal::CaptureStderr();
    const Bytes table = TableInUse();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(table, builtIn) << path;
    EXPECT_NE(stderrText.find("CLIENT_BYTE_SCRAMBLER_KEY"), std::string::npos) << path;
    EXPECT_NE(stderrText.find(path), std::string::npos) << path;
  }
}

TEST_F(CustomEncryptionTableTest, SetTableTakesPrecedenceAndIsUsedAtOnce) {
  UseKeyFile(WriteKey("good.key", 256));
  std::array<std::uint8_t, 256> own{};
  own.fill(0x11);
  CustomEncryption::SetTable(own);
  EXPECT_EQ(TableInUse(), Bytes(256, 0x11));  // the file is not read over a table already set
  own.fill(0x22);
  CustomEncryption::SetTable(own);
  EXPECT_EQ(TableInUse(), Bytes(256, 0x22));
}

}  // namespace
