// MD5 digests checked against md5sum.
#include "platform/runtime/Md5.h"

#include "platform/runtime/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Runtime::Md5;

// Expected digests computed with `md5sum` when the test was written.
TEST(Md5Test, MatchesMd5sum) {
  EXPECT_EQ(Md5::HexOf(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5::HexOf("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Md5::HexOf("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
}

// 1 MiB of (i * 7) % 251: python3 -c "...bytes((i*7)%251 for i in range(1<<20))" | md5sum, and the same
// from byte 1000 on.
TEST(Md5Test, StreamsAreHashedFromTheirPositionInChunks) {
  std::vector<std::uint8_t> bytes(1 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 7) % 251);
  Runtime::MemoryStream stream(bytes);
  EXPECT_EQ(Md5::HexOf(stream), "26e2437d8c01f4bceded84f9309ac88f");
  stream.SetPosition(1000);
  EXPECT_EQ(Md5::HexOf(stream), "4bd36f06ae645273d518c125e4ce6bcc");

  Md5 incremental;
  const std::span<const std::uint8_t> all(bytes);
  for (std::size_t at = 0; at < bytes.size(); at += 4093)
    incremental.Update(all.subspan(at, std::min<std::size_t>(4093, bytes.size() - at)));
  EXPECT_EQ(Md5::ToHex(incremental.Final()), "26e2437d8c01f4bceded84f9309ac88f");
  incremental.Update("abc");  // Final started a new digest
  EXPECT_EQ(Md5::ToHex(incremental.Final()), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
