// Tests of the frame stream's varint, fixed-width and malformed-input behaviour.
#include "net/CSocketStream.h"

#include "platform/engine/LogConsole.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Core::CSocketStream;

const std::string kMalformed = "InvalidProtocolBufferException.malformedVarint()";

// Captures the engine console's error lines; the stream is filled with `bytes` and rewound.
class CSocketStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::ResetProcessState();
    Engine::LogConsole::SetEcho(false);
    listener_ = Engine::LogConsole::AddListener(
        [this](const std::string& message, const std::string&, Engine::LogLevel level) {
          if (level == Engine::LogLevel::Error) errors.push_back(message);
        });
  }
  void TearDown() override { TestSupport::ResetProcessState(); }

  static void Fill(CSocketStream& stream, const Bytes& bytes) {
    stream.Write(bytes);
    stream.SetPosition(0);
  }

  std::vector<std::string> errors;  // error lines logged since SetUp

 private:
  int listener_ = 0;
};

TEST_F(CSocketStreamTest, WriteRawVarint32Bytes) {
  const std::pair<int, Bytes> cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x80, 0x01}},
      {300, {0xAC, 0x02}},
      {-1, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
      {INT32_MIN, {0x80, 0x80, 0x80, 0x80, 0x08}},
  };
  for (const auto& [value, expected] : cases) {
    CSocketStream stream;
    stream.WriteRawVarint32(value);
    EXPECT_EQ(stream.ToArray(), expected) << value;
    EXPECT_EQ(CSocketStream::ComputeRawVarint32Size(value), static_cast<int>(expected.size())) << value;
  }
}

TEST_F(CSocketStreamTest, ComputeRawVarint32SizeBoundaries) {
  const std::pair<int, int> cases[] = {
      {0, 1},       {127, 1},         {128, 2},         {16383, 2},      {16384, 3},     {0x1FFFFF, 3},
      {0x200000, 4}, {0xFFFFFFF, 4},  {0x10000000, 5},  {INT32_MAX, 5},  {-1, 5},        {INT32_MIN, 5},
  };
  for (const auto& [value, size] : cases) EXPECT_EQ(CSocketStream::ComputeRawVarint32Size(value), size) << value;
}

struct ReadCase {
  const char* name;
  Bytes bytes;
  std::int64_t value;     // expected result
  std::int64_t position;  // position after the read
  bool malformed;         // error line expected
};

TEST_F(CSocketStreamTest, ReadRawVarint32Cases) {
  const Bytes tenWithEnd = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
  const ReadCase cases[] = {
      {"one byte, rest left", {0x01, 0x02}, 1, 1, false},
      {"128", {0x80, 0x01}, 128, 2, false},
      {"300", {0xAC, 0x02}, 300, 2, false},
      {"five bytes, -1", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, -1, 5, false},
      {"fifth byte's upper bits dropped", {0x80, 0x80, 0x80, 0x80, 0x7F}, static_cast<std::int32_t>(0xF0000000), 5, false},
      {"ten-byte negative", tenWithEnd, -1, 10, false},
      {"ten-byte INT32_MIN", {0x80, 0x80, 0x80, 0x80, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, INT32_MIN, 10, false},
      {"skips to first end byte", {0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x55}, 0, 6, false},
      {"ten with high bit", Bytes(10, 0xFF), -1, 10, true},
      {"eleven with high bit", Bytes(11, 0x80), -1, 10, true},
      {"empty", {}, -1, 0, true},
      {"cut short", {0x80}, -1, 1, true},
  };
  for (const ReadCase& c : cases) {
    errors.clear();
    CSocketStream stream;
    Fill(stream, c.bytes);
    EXPECT_EQ(stream.ReadRawVarint32(), c.value) << c.name;
    EXPECT_EQ(stream.Position(), c.position) << c.name;
    EXPECT_EQ(errors, c.malformed ? std::vector<std::string>{kMalformed} : std::vector<std::string>{}) << c.name;
  }
}

TEST_F(CSocketStreamTest, ReadRawVarint64Cases) {
  const ReadCase cases[] = {
      {"128", {0x80, 0x01}, 128, 2, false},
      {"ten-byte all ones", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, -1, 10, false},
      {"INT64_MAX", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, INT64_MAX, 9, false},
      {"above 32 bits", {0x80, 0x80, 0x80, 0x80, 0x10}, 0x100000000, 5, false},
      {"tenth byte: only bit 0 lands", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7E}, 0, 10, false},
      {"ten with high bit", Bytes(10, 0x80), -1, 10, true},
      {"empty", {}, -1, 0, true},
  };
  for (const ReadCase& c : cases) {
    errors.clear();
    CSocketStream stream;
    Fill(stream, c.bytes);
    EXPECT_EQ(stream.ReadRawVarint64(), c.value) << c.name;
    EXPECT_EQ(stream.Position(), c.position) << c.name;
    EXPECT_EQ(errors, c.malformed ? std::vector<std::string>{kMalformed} : std::vector<std::string>{}) << c.name;
  }
}

TEST_F(CSocketStreamTest, VarintRoundTripAfterFramePrefix) {
  CSocketStream stream;
  const int values[] = {0, 1, 127, 128, 16384, INT32_MAX, -1, INT32_MIN};
  for (int value : values) stream.WriteRawVarint32(value);
  stream.SetPosition(0);
  for (int value : values) EXPECT_EQ(stream.ReadRawVarint32(), value);
  EXPECT_EQ(stream.Available(), 0);
  // A 32-bit write of -1 read as 64-bit is its unsigned form.
  CSocketStream wide;
  wide.WriteRawVarint32(-1);
  wide.SetPosition(0);
  EXPECT_EQ(wide.ReadRawVarint64(), 0xFFFFFFFF);
  EXPECT_TRUE(errors.empty());
}

TEST_F(CSocketStreamTest, FixedWidthIntsBothByteOrders) {
  CSocketStream stream;
  Fill(stream, {0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01, 0x02});
  EXPECT_EQ(stream.ReadInt(), 258);
  EXPECT_EQ(stream.ReadIntLE(), 33619968);

  CSocketStream out;
  out.WriteInt(0x01020304);
  out.WriteIntLE(0x01020304);
  out.WriteInt(-2);
  EXPECT_EQ(out.ToArray(), (Bytes{1, 2, 3, 4, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFE}));
  out.SetPosition(0);
  EXPECT_EQ(out.ReadInt(), 0x01020304);
  EXPECT_EQ(out.ReadIntLE(), 0x01020304);
  EXPECT_EQ(out.ReadInt(), -2);

  // Missing bytes read as 0xFF.
  CSocketStream shortStream;
  Fill(shortStream, {0x01, 0x02});
  EXPECT_EQ(static_cast<std::uint32_t>(shortStream.ReadInt()), 0x0102FFFFu);
  shortStream.SetPosition(0);
  EXPECT_EQ(static_cast<std::uint32_t>(shortStream.ReadIntLE()), 0xFFFF0201u);
}

TEST_F(CSocketStreamTest, ReadRawByteAtTheEndIsFF) {
  CSocketStream stream(16);
  EXPECT_EQ(stream.Capacity(), 16);
  EXPECT_EQ(stream.ReadRawByte(), 0xFF);
  EXPECT_EQ(stream.Position(), 0);
  Fill(stream, {0x00, 0xFF, 0x10});
  EXPECT_EQ(stream.Available(), 3);
  EXPECT_EQ(stream.ReadRawByte(), 0x00);
  EXPECT_EQ(stream.ReadRawByte(), 0xFF);
  EXPECT_EQ(stream.Available(), 1);
  EXPECT_EQ(stream.ReadRawByte(), 0x10);
  EXPECT_EQ(stream.ReadRawByte(), 0xFF);
  EXPECT_EQ(stream.Available(), 0);
}

}  // namespace
