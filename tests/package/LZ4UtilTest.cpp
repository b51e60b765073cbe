// The LZ4 wrap: round trips, blocks from liblz4 and the lz4 tool and back, refused wraps and stream blocks.
#include "package/LZ4Util.h"

#include "net/CSocketStream.h"
#include "platform/runtime/Exceptions.h"
#include "tests/package/PackageFixtures.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <lz4hc.h>

#include <cstring>
#include <functional>
#include <random>

namespace {

using namespace PackageFixtures;
using Core::LZ4Util;

// Little-endian read, so 02 21 4C 18 gives 0x184C2102. The caller must make sure that four bytes
// exist at the offset. The top byte is widened to unsigned first, since shifting a promoted int by
// 24 could reach its sign bit.
std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The wrap's eight bytes: original length, then stored length. Nothing checks that they agree with
// a block, which lets the tests build wrong ones.
Bytes Header(std::uint32_t length, std::uint32_t stored) {
  Bytes header(8);
  Put32(header, 0, length);
  Put32(header, 4, stored);
  return header;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Text-like bytes that compress well but not trivially.
Bytes TableLike(std::size_t size) {
  static const char* words[] = {"id", "name", "Hero_", "level", "\t", "\n", "1024", "attack", "defence", "0.75"};
  // A fixed seed gives the same bytes on every run, so size comparisons between compressors stay
  // repeatable.
  std::mt19937 random(7);
  Bytes bytes;
  while (bytes.size() < size) {
    const char* word = words[random() % 10];
    bytes.insert(bytes.end(), word, word + std::strlen(word));
  }
  // The last word may run past the requested size; the surplus is cut off.
  bytes.resize(size);
  return bytes;
}

// liblz4's own bounds-checked decoder, as the independent reader of our blocks.
Bytes DecodeWithLiblz4(const Bytes& block, std::size_t length) {
  // The output has exactly the expected size, so a block that decodes to more makes liblz4 return
  // a negative number and one that decodes to less returns a smaller count; both fail the check
  // below.
  Bytes out(length);
  const int got = LZ4_decompress_safe(reinterpret_cast<const char*>(block.data()), reinterpret_cast<char*>(out.data()),
                                      static_cast<int>(block.size()), static_cast<int>(out.size()));
  EXPECT_EQ(got, static_cast<int>(length));
  return out;
}

TEST(LZ4UtilTest, WrapsAsTheFormatSaysAndUnwraps) {
  Bytes random = Pattern(100, 3);
  Bytes wrapped = LZ4Util::Compress(random);
  // 8 header bytes plus the 100 input bytes. Equal lengths in the header mark the data as stored
  // rather than compressed.
  ASSERT_EQ(wrapped.size(), 108u);  // incompressible: stored unchanged
  EXPECT_EQ(Get32(wrapped, 0), 100u);
  EXPECT_EQ(Get32(wrapped, 4), 100u);
  EXPECT_EQ(Bytes(wrapped.begin() + 8, wrapped.end()), random);
  EXPECT_EQ(LZ4Util::Decompress(wrapped), random);

  const Bytes zeros(10000, 0);
  for (auto* compress : {&LZ4Util::Compress, &LZ4Util::CompressHC}) {
    wrapped = compress(zeros);
    // One length byte in an LZ4 block covers up to 255 repeated bytes, so 10000 zeros need about
    // 40 of them; 200 leaves ample room.
    EXPECT_LT(wrapped.size(), 200u);
    EXPECT_EQ(Get32(wrapped, 0), 10000u);
    EXPECT_EQ(Get32(wrapped, 4), wrapped.size() - 8);
    EXPECT_EQ(DecodeWithLiblz4(Bytes(wrapped.begin() + 8, wrapped.end()), 10000), zeros);
    EXPECT_EQ(LZ4Util::Decompress(wrapped), zeros);
  }

  // Empty input gives a bare header with both lengths zero and no block after it.
  EXPECT_EQ(LZ4Util::Compress({}), Bytes(8, 0));
  EXPECT_EQ(LZ4Util::CompressHC({}), Bytes(8, 0));
  EXPECT_TRUE(LZ4Util::Decompress(Bytes(8, 0)).empty());

  // Larger than the 64 KiB that an LZ4 match can reach back, so the compressors also have to deal
  // with data that has moved out of range.
  const Bytes table = TableLike(300000);
  const Bytes fast = LZ4Util::Compress(table);
  const Bytes high = LZ4Util::CompressHC(table);
  EXPECT_LT(high.size(), fast.size());
  EXPECT_EQ(LZ4Util::Decompress(fast), table);
  EXPECT_EQ(LZ4Util::Decompress(high), table);
  // A stored length of at least L hands back the stored bytes as they are.
  EXPECT_EQ(LZ4Util::Decompress(Concat(Header(2, 3), Bytes{1, 2, 3})), (Bytes{1, 2, 3}));
}

TEST(LZ4UtilTest, UnwrapsBlocksMadeByLiblz4Directly) {
  const Bytes table = TableLike(70000);
  // The bound is the worst-case size, so neither compressor can fail for lack of room. Both passes
  // reuse the buffer, so only its first "size" bytes are valid.
  Bytes block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(table.size()))));
  for (bool high : {false, true}) {
    const int size = high ? LZ4_compress_HC(reinterpret_cast<const char*>(table.data()), reinterpret_cast<char*>(block.data()),
                                            static_cast<int>(table.size()), static_cast<int>(block.size()), LZ4HC_CLEVEL_MAX)
                          : LZ4_compress_fast(reinterpret_cast<const char*>(table.data()), reinterpret_cast<char*>(block.data()),
                                              static_cast<int>(table.size()), static_cast<int>(block.size()), 8);
    // liblz4 reports a failed compression as 0.
    ASSERT_GT(size, 0);
    const Bytes wrap = Concat(Header(static_cast<std::uint32_t>(table.size()), static_cast<std::uint32_t>(size)),
                              Bytes(block.begin(), block.begin() + size));
    EXPECT_EQ(LZ4Util::Decompress(wrap), table);
  }
}

// The lz4 tool's legacy frame: magic 0x184C2102, then blocks of a 4-byte little-endian size and one
// standard LZ4 block of up to 8 MiB of input.
TEST(LZ4UtilTest, BlocksTravelToAndFromTheLz4Tool) {
  const fs::path folder = TestFolder();
  const Bytes table = TableLike(500000);
  WriteFile(folder / "table.bin", table);
  // A non-zero result also covers a machine without the lz4 tool, so this test needs it installed.
  ASSERT_EQ(RunCommand(folder, "lz4 -l -9 -q -f table.bin table.lz4"), 0);
  const Bytes frame = ReadFile(folder / "table.lz4");
  ASSERT_GE(frame.size(), 8u);
  ASSERT_EQ(Get32(frame, 0), 0x184C2102u);
  const std::uint32_t size = Get32(frame, 4);
  // 500000 bytes fit in a single block, so the frame is the magic, one size and that block; a
  // second block would make the file longer than this.
  ASSERT_EQ(frame.size(), 8u + size);  // one block
  // The legacy frame does not record the original length, so it comes from the table. Magic and
  // size take 8 bytes, as does the wrap's header, so one simply replaces the other.
  const Bytes wrap = Concat(Header(static_cast<std::uint32_t>(table.size()), size), Bytes(frame.begin() + 8, frame.end()));
  EXPECT_EQ(LZ4Util::Decompress(wrap), table);

  const Bytes ours = LZ4Util::CompressHC(table);
  // The magic in little-endian order, then four zero bytes that the next line overwrites with the
  // block size.
  Bytes legacy = {0x02, 0x21, 0x4C, 0x18, 0, 0, 0, 0};
  Put32(legacy, 4, Get32(ours, 4));
  legacy.insert(legacy.end(), ours.begin() + 8, ours.end());
  WriteFile(folder / "ours.lz4", legacy);
  ASSERT_EQ(RunCommand(folder, "lz4 -d -q -f ours.lz4 ours.bin"), 0);
  EXPECT_EQ(ReadFile(folder / "ours.bin"), table);
}

TEST(LZ4UtilTest, MalformedWrapsAreArgumentErrors) {
  const Bytes table = TableLike(4000);
  const Bytes good = LZ4Util::Compress(table);
  const std::uint32_t stored = Get32(good, 4);
  // Guards the cases below: were the table stored uncompressed, there would be no LZ4 block to
  // damage.
  ASSERT_LT(stored, table.size());
  const Bytes block(good.begin() + 8, good.end());
  struct Case {
    const char* what;
    Bytes wrap;
  };
  // Each case breaks one thing. The truncated block has its stored length lowered by the same 10
  // bytes, so the header still matches and only decoding can notice. 4001 and 3999 miss the true
  // length of 4000 by one on either side.
  const std::vector<Case> cases = {
      {"shorter than the header", Bytes{1, 0, 0, 0, 1, 0, 0}},
      {"stored length exceeds the rest", Concat(Header(4000, stored + 1), block)},
      {"truncated block", Concat(Header(4000, stored - 10), Bytes(block.begin(), block.end() - 10))},
      {"block decodes to fewer bytes than stated", Concat(Header(4001, stored), block)},
      {"block needs more room than stated", Concat(Header(3999, stored), block)},
      {"no block for a non-empty length", Header(5, 0)},
  };
  for (const auto& c : cases) {
    // Names the case in the output when a check inside the loop fails.
    SCOPED_TRACE(c.what);
    EXPECT_THROW(LZ4Util::Decompress(c.wrap), Runtime::ArgumentException);
  }
}

// An uncompressed length read from the input used to size the output before anything checked it: four
// bytes could ask for 4 GiB. It is refused when no block of the stored length can expand to it.
TEST(LZ4UtilTest, UncompressedLengthBeyondTheLargestExpansionIsRefusedBeforeAllocating) {
  EXPECT_THROW(LZ4Util::Decompress(Concat(Header(0xFFFFFFFFu, 4), Bytes{0x10, 'a', 0, 0})), Runtime::ArgumentException);
  // 4 stored bytes times 255 is 1020, far below the 0xFFFFFFFF claimed above.
  EXPECT_EQ(LZ4Util::MaxDecodedLength(4), 1020u);
  // The densest real block is within the bound: a long run of one byte.
  const Bytes run(1 << 20, 'z');
  const Bytes wrap = LZ4Util::CompressHC(run);
  EXPECT_LE(Get32(wrap, 0), LZ4Util::MaxDecodedLength(Get32(wrap, 4)));
  EXPECT_EQ(LZ4Util::Decompress(wrap), run);

  Core::CSocketStream huge;
  // The largest positive length, followed by just two bytes of block, puts the same question to
  // the stream overload.
  huge.WriteRawVarint32(0x7FFFFFFF);
  huge.Write(Bytes{0x10, 'a'});
  // Writing leaves the position at the end, and Decompress reads from the current position.
  huge.SetPosition(0);
  EXPECT_THROW(LZ4Util::Decompress(huge), Runtime::ArgumentException);
}

// A stream block has a varint original length and no stored length, so the block extends to the
// end of the stream.
TEST(LZ4UtilTest, StreamBlocksFollowTheirVarintLength) {
  const Bytes table = TableLike(20000);
  const Bytes wrap = LZ4Util::Compress(table);
  Core::CSocketStream stream;
  stream.Write(Bytes{0xAA, 0xBB});  // bytes before the position are not part of it
  stream.WriteRawVarint32(static_cast<int>(table.size()));
  // Skips the wrap's 8-byte header, since the varint just written takes its place.
  stream.Write(std::span<const std::uint8_t>(wrap).subspan(8));
  stream.SetPosition(2);
  EXPECT_EQ(LZ4Util::Decompress(stream), table);
  // The position ends up after the length, not after the block. 20000 takes three varint bytes, so
  // the result here is 2 + 3 = 5.
  EXPECT_EQ(stream.Position(), 2 + Core::CSocketStream::ComputeRawVarint32Size(static_cast<int>(table.size())));

  struct Case {
    const char* what;
    // A std::function, because the last case captures the table and the wrap while the others
    // capture nothing.
    std::function<void(Core::CSocketStream&)> fill;
  };
  // Ten 0xFF bytes all carry the continuation bit, so that varint never ends. The other cases have
  // a readable length and fail on its value or on what follows it.
  const std::vector<Case> cases = {
      {"negative length", [](Core::CSocketStream& s) { s.WriteRawVarint32(-5); s.Write(Bytes{0x10, 'a'}); }},
      {"malformed varint", [](Core::CSocketStream& s) { s.Write(Bytes(10, 0xFF)); }},
      {"nothing after the length", [](Core::CSocketStream& s) { s.WriteRawVarint32(3); }},
      {"truncated block", [&](Core::CSocketStream& s) {
         s.WriteRawVarint32(static_cast<int>(table.size()));
         // The block is wrap.size() - 8 bytes long; taking wrap.size() - 20 leaves off its last
         // 12.
         s.Write(std::span<const std::uint8_t>(wrap).subspan(8, wrap.size() - 20));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh stream for each case, so no bytes or position carry over from the one before.
    Core::CSocketStream bad;
    c.fill(bad);
    bad.SetPosition(0);
    EXPECT_THROW(LZ4Util::Decompress(bad), Runtime::ArgumentException);
  }
}

}  // namespace
