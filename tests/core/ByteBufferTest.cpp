// The byte buffer format: byte vectors, failures and their cursors, growth, cached strings after seeks, random
// write-then-read sequences, and a file written by an independent writer.
#include "core/ByteBuffer.h"

#include "core/Logger.h"
#include "platform/runtime/Exceptions.h"
#include "tests/core/IndependentWriter.h"
#include "tests/support/Hex.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

using Core::ByteBuffer;
using Bytes = ByteBuffer::Storage;

std::string Written(const std::function<void(ByteBuffer&)>& write) {
  ByteBuffer buffer;
  write(buffer);
  return TestSupport::Hex(buffer.ToArray());
}

TEST(ByteBufferTest, WritesTheFormatsByteVectors) {
  struct Case {
    const char* what;
    std::function<void(ByteBuffer&)> write;
    const char* hex;
  };
  const Case cases[] = {
      {"length 0", [](ByteBuffer& b) { b.WriteLength(0); }, "80"},
      {"length 127", [](ByteBuffer& b) { b.WriteLength(127); }, "ff"},
      {"length 128", [](ByteBuffer& b) { b.WriteLength(128); }, "4080"},
      {"length 16383", [](ByteBuffer& b) { b.WriteLength(16383); }, "7fff"},
      {"length 16384", [](ByteBuffer& b) { b.WriteLength(16384); }, "20004000"},
      {"length 2^29 - 1", [](ByteBuffer& b) { b.WriteLength(536870911); }, "3fffffff"},
      {"text AB", [](ByteBuffer& b) { b.WriteString("AB"); }, "8241004200"},
      {"empty text", [](ByteBuffer& b) { b.WriteString(""); }, "80"},
      {"surrogate pair", [](ByteBuffer& b) { b.WriteString("\xF0\x9F\x98\x80"); }, "823dd800de"},
      {"invalid UTF-8", [](ByteBuffer& b) { b.WriteString("\xFF"); }, "81fdff"},
      {"cached AB twice", [](ByteBuffer& b) { b.WriteCachedString("AB"); b.WriteCachedString("AB"); },
       "00824100420001" "01000000"},
      {"cached empty twice", [](ByteBuffer& b) { b.WriteCachedString(""); b.WriteCachedString(""); }, "00800080"},
      {"bits 0 and 2 of 8", [](ByteBuffer& b) { b.WriteBinaryString("10100000"); }, "08000000" "82" "0500"},
      {"bits of an empty text", [](ByteBuffer& b) { b.WriteBinaryString(""); }, "00000000" "81" "00"},
      {"scalars", [](ByteBuffer& b) {
         b.WriteByte(0x1FF);
         b.WriteSByte(-2);
         b.WriteBoolean(true);
         b.WriteChar(u'\u00E9');
         b.WriteShort(-2);
         b.WriteInt(0x01020304);
         b.WriteLong(-2);
       }, "fffe01" "e900" "feff" "04030201" "feffffffffffffff"},
      {"floats", [](ByteBuffer& b) { b.WriteFloat(1.0f); b.WriteDouble(-2.0); }, "0000803f" "00000000000000c0"},
      {"bytes from a range", [](ByteBuffer& b) { b.Write(Bytes{1, 2, 3, 4}, 1, 2); b.Write(Bytes{9}); }, "020309"},
  };
  for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.hex) << c.what;
}

TEST(ByteBufferTest, ReadsTheFormatsByteVectors) {
  ByteBuffer unsigned16(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(unsigned16.ReadUShort(), 65535u);
  EXPECT_EQ(unsigned16.ReadShort(), -1);
  EXPECT_EQ(unsigned16.ReadChar(), u'\uFFFF');

  // Longer forms of small lengths are accepted; any non-zero byte is true.
  ByteBuffer lengths(Bytes{0x40, 0x05, 0x20, 0x00, 0x00, 0x05, 0x85, 0x02});
  EXPECT_EQ(lengths.ReadLength(), 5);
  EXPECT_EQ(lengths.ReadLength(), 5);
  EXPECT_EQ(lengths.ReadLength(), 5);
  EXPECT_TRUE(lengths.ReadBoolean());

  ByteBuffer texts(Bytes{0x82, 0x41, 0x00, 0x42, 0x00, 0x80, 0x81, 0x00, 0xD8});  // the last a lone surrogate
  EXPECT_EQ(texts.ReadString(), "AB");
  EXPECT_EQ(texts.ReadString(), "");
  EXPECT_EQ(texts.ReadString(), "\xEF\xBF\xBD");

  ByteBuffer cached(Bytes{0x00, 0x82, 0x41, 0x00, 0x42, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00});
  EXPECT_EQ(cached.ReadCachedString(), "AB");
  EXPECT_EQ(cached.ReadCachedString(), "AB");
  EXPECT_EQ(cached.Position(), 11);

  ByteBuffer bits(Bytes{0x08, 0x00, 0x00, 0x00, 0x82, 0x05, 0x00});
  const Core::BitSet set = bits.ReadBinaryString();
  EXPECT_EQ(set.Capacity(), 16);
  EXPECT_EQ(set.ValidNum(), 16);
  EXPECT_TRUE(set.IsTrue(0));
  EXPECT_FALSE(set.IsTrue(1));
  EXPECT_TRUE(set.IsTrue(2));
  EXPECT_EQ(set.Buf(), bits.Data());  // a view over the buffer's own bytes
  EXPECT_EQ(bits.Position(), 7);
}

TEST(ByteBufferTest, FailuresRaiseTheirTextsAndLeaveTheCursorAsDocumented) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<void(ByteBuffer&)> operation;
    const char* message;  // nullptr: an out-of-range error of the storage
    int cursor;           // the cursor afterwards
  };
  const Case cases[] = {
      {"ReadUInt, 3 left", {1, 2, 3}, [](ByteBuffer& b) { b.ReadUInt(); }, "ReadUInt::Data out of bounds", 0},
      {"ReadInt, 3 left", {1, 2, 3}, [](ByteBuffer& b) { b.ReadInt(); }, "ReadUInt::Data out of bounds", 0},
      {"ReadFloat, 3 left", {1, 2, 3}, [](ByteBuffer& b) { b.ReadFloat(); }, "ReadFloat::Data out of bounds", 0},
      {"ReadDouble, 7 left", {1, 2, 3, 4, 5, 6, 7}, [](ByteBuffer& b) { b.ReadDouble(); }, "ReadDouble::Data out of bounds", 0},
      {"ReadLength below 0x20", {0x1F}, [](ByteBuffer& b) { b.ReadLength(); }, "ReadLength:invalid number:31", 1},
      {"ReadString past the end", {0x82, 0x41, 0x00, 0x42}, [](ByteBuffer& b) { b.ReadString(); },
       "ReadString::Data out of bounds", 1},
      {"Seek past the end", {1, 2}, [](ByteBuffer& b) { b.Seek(3); }, "Seek: invalid offset:3", 0},
      {"Seek before the start", {1, 2}, [](ByteBuffer& b) { b.Seek(-1); }, "Seek: invalid offset:-1", 0},
      {"ReadByte at the end", {}, [](ByteBuffer& b) { b.SetData(std::make_shared<Bytes>()); b.ReadByte(); }, nullptr, 1},
      {"ReadLong, 7 left", {1, 2, 3, 4, 5, 6, 7}, [](ByteBuffer& b) { b.ReadLong(); }, nullptr, 8},
      {"Read past the end", {1, 2}, [](ByteBuffer& b) { Bytes into(4); b.Read(into, 0, 3); }, nullptr, 3},
      {"ReadByte before the start", {1}, [](ByteBuffer& b) { b.SetPosition(-1); b.ReadByte(); }, nullptr, 0},
      {"write before the start", {1}, [](ByteBuffer& b) { b.SetPosition(-4); b.WriteInt(1); }, nullptr, -4},
      {"back-reference beyond the storage", {0x01, 0xFF, 0x00, 0x00, 0x00},
       [](ByteBuffer& b) { b.ReadCachedString(); }, "ReadString::Data out of bounds", 0},
      {"negative back-reference", {0x01, 0xFF, 0xFF, 0xFF, 0xFF}, [](ByteBuffer& b) { b.ReadCachedString(); },
       "ReadString::Data out of bounds", 0},
      {"back-reference to a string running past the end", {0x01, 0x05, 0x00, 0x00, 0x00, 0x85, 0x41, 0x00},
       [](ByteBuffer& b) { b.ReadCachedString(); }, "ReadString::Data out of bounds", 0},
      {"back-reference to a bad length", {0x01, 0x05, 0x00, 0x00, 0x00, 0x10},
       [](ByteBuffer& b) { b.ReadCachedString(); }, "ReadLength:invalid number:16", 0},
      {"inline cached string past the end", {0x00, 0x83, 0x41, 0x00}, [](ByteBuffer& b) { b.ReadCachedString(); },
       "ReadString::Data out of bounds", 0},
      {"back-reference cut short", {0x01, 0x00, 0x00}, [](ByteBuffer& b) { b.ReadCachedString(); },
       "ReadUInt::Data out of bounds", 0},
      // The reader remembers "AB" at offset 1; the bytes then claim a length that runs past the storage.
      {"remembered inline string whose skip runs past the end", {0x00, 0x82, 0x41, 0x00, 0x42, 0x00},
       [](ByteBuffer& b) {
         b.ReadCachedString();
         (*b.Data())[1] = 0x85;
         b.Seek(0);
         b.ReadCachedString();
       },
       "ReadString::Data out of bounds", 0},
  };
  for (const Case& c : cases) {
    ByteBuffer buffer(c.bytes.empty() ? Bytes{0} : c.bytes);
    try {
      c.operation(buffer);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const std::out_of_range& e) {
      EXPECT_EQ(c.message, nullptr) << c.what << ": " << e.what();
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.message) << c.what;
      EXPECT_NE(dynamic_cast<const Runtime::IOException*>(&e), nullptr) << c.what << ": an I/O error";
    }
    EXPECT_EQ(buffer.Position(), c.cursor) << c.what;
  }
}

TEST(ByteBufferTest, RefusedLengthsAndConstructionsWriteNothing) {
  for (int len : {-1, 536870912}) {
    ByteBuffer buffer;
    try {
      buffer.WriteLength(len);
      ADD_FAILURE() << len;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "WriteLength:invalid len:" + std::to_string(len));
      EXPECT_EQ(dynamic_cast<const Runtime::IOException*>(&e), nullptr) << "a general error";
    }
    EXPECT_EQ(buffer.Position(), 0);
  }
  auto message = [](const std::function<void()>& make) {
    try {
      make();
    } catch (const Runtime::IOException& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(message([] { ByteBuffer(0); }), "<init>: invalid Capacity:0");
  EXPECT_EQ(message([] { ByteBuffer(-3); }), "<init>: invalid Capacity:-3");
  EXPECT_EQ(message([] { ByteBuffer(std::shared_ptr<Bytes>()); }), "<init>: null data");

  // An unknown cached-string marker is logged, not raised.
  std::vector<std::string> errors;
  Core::Logger::SetOnLogError(Core::CallBack<std::string>([&errors](std::string text) { errors.push_back(text); }));
  ByteBuffer unknown(Bytes{0x02, 0x82});
  EXPECT_EQ(unknown.ReadCachedString(), "");
  EXPECT_EQ(unknown.Position(), 1);
  Core::Logger::SetOnLogError(nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{"ReadCachedString::Unknown Type:2"});
}

TEST(ByteBufferTest, GrowsByDoublingPlusOneAndRefusesBeyondTheLargestSize) {
  ByteBuffer small(1);
  small.WriteInt(0x11223344);
  EXPECT_EQ(small.GetCapacity(), 63);  // 1, 3, 7, 15, 31, 63: at least Position + 32
  EXPECT_EQ(TestSupport::Hex(small.ToArray()), "44332211");

  ByteBuffer wide;
  wide.Write(Bytes(100, 7));
  EXPECT_EQ(wide.GetCapacity(), 131);  // 32, 65, 131: at least Position + len
  ByteBuffer exact;
  exact.Write(Bytes(5, 1));
  EXPECT_EQ(exact.GetCapacity(), 32);
  EXPECT_EQ(exact.ToArray(), Bytes(5, 1));

  EXPECT_EQ(ByteBuffer::GrownCapacity(0, 1), 1);
  EXPECT_EQ(ByteBuffer::GrownCapacity(32, 33), 65);
  EXPECT_EQ(ByteBuffer::GrownCapacity(0x40000000, 0x40000001), ByteBuffer::kMaxCapacity);  // capped, not overflowed
  EXPECT_EQ(ByteBuffer::GrownCapacity(0x7FFFFFF0, 0x7FFFFFFF), ByteBuffer::kMaxCapacity);
  EXPECT_THROW(ByteBuffer::GrownCapacity(0x7FFFFFFF, 0x80000000), Runtime::IOException);

  // A scalar write near the largest size asks for Position + 32: refused before anything is allocated.
  ByteBuffer nearEnd;
  nearEnd.SetPosition(0x7FFFFFF0);
  try {
    nearEnd.WriteInt(1);
    ADD_FAILURE() << "no failure";
  } catch (const Runtime::IOException& e) {
    EXPECT_STREQ(e.what(), "Grow: invalid capacity:2147483664");
  }
  EXPECT_EQ(nearEnd.GetCapacity(), 32);
  EXPECT_EQ(nearEnd.Position(), 0x7FFFFFF0);
}

TEST(ByteBufferTest, SeekAllowsTheEndAndClearKeepsTheBytes) {
  ByteBuffer buffer;
  buffer.Seek(32);
  EXPECT_EQ(buffer.Position(), 32);
  EXPECT_THROW(buffer.Seek(33), Runtime::IOException);
  buffer.Seek(0);
  buffer.WriteCachedString("x");
  buffer.Clear();
  EXPECT_EQ(buffer.Position(), 0);
  buffer.WriteCachedString("x");  // the writer cache is empty again: inline once more
  EXPECT_EQ(TestSupport::Hex(buffer.ToArray()), "00817800");
}

TEST(ByteBufferTest, CachedStringsWrittenAfterASeekReferToAbsoluteOffsets) {
  ByteBuffer writer;
  writer.Write(Bytes{0xAA, 0xBB, 0xCC});
  writer.Seek(10);
  writer.WriteCachedString("x");
  writer.WriteCachedString("yy");
  writer.WriteCachedString("x");
  writer.WriteCachedString("yy");
  const std::string block = TestSupport::Hex(writer.ToArray()).substr(20);
  EXPECT_EQ(block, "00817800" "0082790079" "00" "010b000000" "010f000000");

  // Read from the same position of the same array, twice over: the second pass finds the inline copies in
  // the reader cache and skips them.
  ByteBuffer reader(writer.Data());
  for (int pass = 0; pass < 2; ++pass) {
    reader.Seek(10);
    EXPECT_EQ(reader.ReadCachedString(), "x");
    EXPECT_EQ(reader.ReadCachedString(), "yy");
    EXPECT_EQ(reader.ReadCachedString(), "x");
    EXPECT_EQ(reader.ReadCachedString(), "yy");
    EXPECT_EQ(reader.Position(), writer.Position());
  }
  // A back-reference read first reads its target in place and leaves the cursor after the offset.
  ByteBuffer fresh(writer.Data());
  fresh.Seek(20);
  EXPECT_EQ(fresh.ReadCachedString(), "x");
  EXPECT_EQ(fresh.Position(), 25);
}

// One value of a random sequence, written and then read back in order.
struct Length {
  int n = 0;
  bool operator==(const Length&) const = default;
};
using Value = std::variant<std::uint8_t, std::int8_t, bool, char16_t, std::int16_t, std::uint16_t, std::int32_t,
                           std::uint32_t, std::int64_t, std::uint64_t, float, double, Length, std::string, Bytes>;
struct Step {
  int kind;  // which write and read
  Value value;
};

std::string RandomText(std::mt19937& random) {
  static const std::uint32_t points[] = {'a', 'Z', '0', '@', 0xE9, 0x4E16, 0x1F600, 0xFFFD, 0x10FFFF, 0x7F};
  std::string text;
  const int length = std::uniform_int_distribution<int>(0, 6)(random);
  for (int i = 0; i < length; ++i) {
    const std::uint32_t point = points[std::uniform_int_distribution<std::size_t>(0, std::size(points) - 1)(random)];
    if (point < 0x80) {
      text += static_cast<char>(point);
    } else if (point < 0x800) {
      text += static_cast<char>(0xC0 | (point >> 6));
      text += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
      text += static_cast<char>(0xE0 | (point >> 12));
      text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (point & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (point >> 18));
      text += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (point & 0x3F));
    }
  }
  return text;
}

Step RandomStep(std::mt19937& random) {
  auto bits = [&random] { return std::uniform_int_distribution<std::uint64_t>()(random); };
  const int kind = std::uniform_int_distribution<int>(0, 16)(random);
  switch (kind) {
    case 0: return {kind, static_cast<std::uint8_t>(bits())};
    case 1: return {kind, static_cast<std::int8_t>(bits())};
    case 2: return {kind, (bits() & 1) != 0};
    case 3: return {kind, static_cast<char16_t>(bits())};
    case 4: return {kind, static_cast<std::int16_t>(bits())};
    case 5: return {kind, static_cast<std::uint16_t>(bits())};
    case 6: return {kind, static_cast<std::int32_t>(bits())};
    case 7: return {kind, static_cast<std::uint32_t>(bits())};
    case 8: return {kind, static_cast<std::int64_t>(bits())};
    case 9: return {kind, bits()};
    case 10: return {kind, std::bit_cast<float>(static_cast<std::uint32_t>(bits()))};
    case 11: return {kind, std::bit_cast<double>(bits())};
    case 12: {
      // Lengths around the boundaries of the three forms.
      static const int lengths[] = {0, 1, 127, 128, 16383, 16384, 536870911};
      const int length = lengths[bits() % std::size(lengths)];
      return {kind, Length{length > 0 ? length - static_cast<int>(bits() % 2) : 0}};
    }
    case 13: return {kind, RandomText(random)};
    case 14: {  // cached texts from a small pool, so that back-references occur
      static const char* pool[] = {"", "a", "\xE4\xB8\x96", "hero", "\xF0\x9F\x98\x80x"};
      return {kind, std::string(pool[bits() % std::size(pool)])};
    }
    case 15: {
      std::string pattern;
      for (int i = static_cast<int>(bits() % 20); i > 0; --i) pattern += (bits() & 1) ? '1' : '0';
      return {kind, pattern};
    }
    default: {
      Bytes raw(bits() % 40);
      for (auto& byte : raw) byte = static_cast<std::uint8_t>(bits());
      return {kind, raw};
    }
  }
}

void WriteStep(ByteBuffer& b, const Step& s) {
  switch (s.kind) {
    case 0: return b.WriteUByte(std::get<std::uint8_t>(s.value));
    case 1: return b.WriteSByte(std::get<std::int8_t>(s.value));
    case 2: return b.WriteBoolean(std::get<bool>(s.value));
    case 3: return b.WriteChar(std::get<char16_t>(s.value));
    case 4: return b.WriteShort(std::get<std::int16_t>(s.value));
    case 5: return b.WriteUShort(std::get<std::uint16_t>(s.value));
    case 6: return b.WriteInt(std::get<std::int32_t>(s.value));
    case 7: return b.WriteUInt(std::get<std::uint32_t>(s.value));
    case 8: return b.WriteLong(std::get<std::int64_t>(s.value));
    case 9: return b.WriteULong(std::get<std::uint64_t>(s.value));
    case 10: return b.WriteFloat(std::get<float>(s.value));
    case 11: return b.WriteDouble(std::get<double>(s.value));
    case 12: return b.WriteLength(std::get<Length>(s.value).n);
    case 13: return b.WriteString(std::get<std::string>(s.value));
    case 14: return b.WriteCachedString(std::get<std::string>(s.value));
    case 15: return b.WriteBinaryString(std::get<std::string>(s.value));
    default: {
      const Bytes& raw = std::get<Bytes>(s.value);
      b.WriteLength(static_cast<int>(raw.size()));
      return b.Write(raw);
    }
  }
}

// The value read back, as the step's alternative.
Value ReadStep(ByteBuffer& b, const Step& s) {
  switch (s.kind) {
    case 0: return b.ReadByte();
    case 1: return b.ReadSByte();
    case 2: return b.ReadBoolean();
    case 3: return b.ReadChar();
    case 4: return b.ReadShort();
    case 5: return static_cast<std::uint16_t>(b.ReadUShort());
    case 6: return b.ReadInt();
    case 7: return b.ReadUInt();
    case 8: return b.ReadLong();
    case 9: return b.ReadULong();
    case 10: return b.ReadFloat();
    case 11: return b.ReadDouble();
    case 12: return Length{b.ReadLength()};
    case 13: return b.ReadString();
    case 14: return b.ReadCachedString();
    case 15: {
      const Core::BitSet bits = b.ReadBinaryString();
      const int count = static_cast<int>(std::get<std::string>(s.value).size());
      std::string pattern;
      for (int i = 0; i < count; ++i) pattern += bits.IsTrue(i) ? '1' : '0';
      for (int i = count; i < bits.Capacity(); ++i)
        if (bits.IsTrue(i)) pattern += '!';  // spare bits must stay clear
      return pattern;
    }
    default: {
      Bytes raw(static_cast<std::size_t>(b.ReadLength()));
      b.Read(raw, 0, static_cast<int>(raw.size()));
      return raw;
    }
  }
}

bool SameValue(const Value& a, const Value& b) {
  // Floats compare by their bits, so that NaNs and negative zero round-trip too.
  if (auto* f = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  if (auto* d = std::get_if<double>(&a)) return std::bit_cast<std::uint64_t>(*d) == std::bit_cast<std::uint64_t>(std::get<double>(b));
  return a == b;
}

TEST(ByteBufferTest, RandomWriteThenReadSequencesRoundTrip) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    std::mt19937 random(seed);
    std::vector<Step> steps;
    ByteBuffer writer(1 + static_cast<int>(seed % 7));
    for (int i = 0; i < 400; ++i) {
      steps.push_back(RandomStep(random));
      WriteStep(writer, steps.back());
    }
    ByteBuffer reader(writer.ToArray());
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Value back = ReadStep(reader, steps[i]);
      ASSERT_TRUE(SameValue(steps[i].value, back)) << "seed " << seed << " step " << i << " kind " << steps[i].kind;
    }
    EXPECT_EQ(reader.Position(), writer.Position()) << "seed " << seed;
  }
}

TEST(ByteBufferTest, ReadsAndRewritesAFileOfTheIndependentWriter) {
  const TestSupport::WriterOutput files;
  const Bytes bytes = files.Read("values.bin");
  ByteBuffer reader(bytes);
  EXPECT_EQ(reader.ReadByte(), 200);
  EXPECT_EQ(reader.ReadSByte(), -100);
  EXPECT_TRUE(reader.ReadBoolean());
  EXPECT_EQ(reader.ReadChar(), u'\u20AC');
  EXPECT_EQ(reader.ReadShort(), -12345);
  EXPECT_EQ(reader.ReadUShort(), 65535u);
  EXPECT_EQ(reader.ReadInt(), -2000000000);
  EXPECT_EQ(reader.ReadUInt(), 4000000000u);
  EXPECT_EQ(reader.ReadLong(), -9000000000000000000);
  EXPECT_EQ(reader.ReadULong(), 18000000000000000000u);
  EXPECT_EQ(reader.ReadFloat(), 3.25f);
  EXPECT_EQ(reader.ReadDouble(), -0.1);
  for (int n : {0, 127, 128, 16383, 16384, 536870911}) EXPECT_EQ(reader.ReadLength(), n);
  EXPECT_EQ(reader.ReadString(), "Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80");
  EXPECT_EQ(reader.ReadString(), "");
  for (const char* text : {"alpha", "", "beta", "alpha", "beta"}) EXPECT_EQ(reader.ReadCachedString(), text);
  const Core::BitSet bits = reader.ReadBinaryString();
  std::string pattern;
  for (int i = 0; i < 10; ++i) pattern += bits.IsTrue(i) ? '1' : '0';
  EXPECT_EQ(pattern, "1011000001");
  EXPECT_EQ(bits.Capacity(), 16);
  EXPECT_EQ(reader.Position(), static_cast<int>(bytes.size()));

  // Writing the same sequence gives the same bytes.
  ByteBuffer writer;
  writer.WriteUByte(200);
  writer.WriteSByte(-100);
  writer.WriteBoolean(true);
  writer.WriteChar(u'\u20AC');
  writer.WriteShort(-12345);
  writer.WriteUShort(65535);
  writer.WriteInt(-2000000000);
  writer.WriteUInt(4000000000u);
  writer.WriteLong(-9000000000000000000);
  writer.WriteULong(18000000000000000000u);
  writer.WriteFloat(3.25f);
  writer.WriteDouble(-0.1);
  for (int n : {0, 127, 128, 16383, 16384, 536870911}) writer.WriteLength(n);
  writer.WriteString("Gr\xC3\xBC\xC3\x9F" "e, \xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80");
  writer.WriteString("");
  for (const char* text : {"alpha", "", "beta", "alpha", "beta"}) writer.WriteCachedString(text);
  writer.WriteBinaryString("1011000001");
  EXPECT_EQ(TestSupport::Hex(writer.ToArray()), TestSupport::Hex(bytes));
}

}  // namespace
