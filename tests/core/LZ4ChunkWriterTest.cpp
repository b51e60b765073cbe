// Tests of the chunked LZ4 export writer, decoded with liblz4's own block decoder and the lz4 tool.
#include "core/LZ4ChunkWriter.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/MemoryStream.h"

#include <gtest/gtest.h>
#include <lz4.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Core::LZ4ChunkWriter;

constexpr std::size_t kMiB = 1048576;

struct Chunk {
  std::uint64_t flags = 0;
  std::uint64_t n = 0;     // uncompressed length
  std::uint64_t c = 0;     // compressed length, 0 when raw
  Bytes payload;
};

// Decoder kept apart from the writer's encoder so one fault cannot hide in both.
std::uint64_t ReadVarint(const Bytes& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (int shift = 0;; shift += 7) {
    if (at >= bytes.size() || shift > 63) throw std::runtime_error("bad varint");
    std::uint8_t b = bytes[at++];
    value |= static_cast<std::uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return value;
  }
}

std::vector<Chunk> ParseChunks(const Bytes& stream) {
  std::vector<Chunk> chunks;
  std::size_t at = 0;
  while (at < stream.size()) {
    Chunk chunk;
    chunk.flags = ReadVarint(stream, at);
    chunk.n = ReadVarint(stream, at);
    std::size_t size = chunk.n;
    if (chunk.flags & 1) size = chunk.c = ReadVarint(stream, at);
    if (stream.size() - at < size) throw std::runtime_error("payload cut short");
    chunk.payload.assign(stream.begin() + static_cast<std::ptrdiff_t>(at),
                         stream.begin() + static_cast<std::ptrdiff_t>(at + size));
    at += size;
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

// The chunk's original bytes; liblz4's bounds-checked decoder must fill exactly n bytes.
Bytes Decode(const Chunk& chunk) {
  if (!(chunk.flags & 1)) return chunk.payload;
  Bytes out(chunk.n);
  int got = LZ4_decompress_safe(reinterpret_cast<const char*>(chunk.payload.data()), reinterpret_cast<char*>(out.data()),
                                static_cast<int>(chunk.payload.size()), static_cast<int>(out.size()));
  EXPECT_EQ(got, static_cast<int>(chunk.n));
  return out;
}

Bytes DecodeAll(const std::vector<Chunk>& chunks) {
  Bytes all;
  for (const Chunk& chunk : chunks) {
    Bytes part = Decode(chunk);
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// Log-file-like text: time stamps, levels, varying messages.
Bytes LogText(std::size_t size) {
  static const char* const kLevels[] = {"Log", "Warning", "Error"};
  std::string text;
  text.reserve(size + 200);
  for (unsigned i = 0; text.size() < size; ++i) {
    char line[200];
    int length = std::snprintf(line, sizeof line,
                               "2024-01-02 03:%02u:%02u.%03u %s:\nframe %u: loaded bundle ui_%u.ab in %u ms\n\n",
                               i / 60 % 60, i % 60, i * 7 % 1000, kLevels[i % 3], i, i * 31 % 97, i * 13 % 250);
    text.append(line, static_cast<std::size_t>(length));
  }
  text.resize(size);
  return Bytes(text.begin(), text.end());
}

Bytes RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

Bytes Export(const Bytes& input, std::size_t pieceSize, LZ4ChunkWriter::Mode mode = LZ4ChunkWriter::Mode::Fast) {
  Runtime::MemoryStream out;
  LZ4ChunkWriter writer(out, mode);
  for (std::size_t at = 0; at < input.size(); at += pieceSize) {
    writer.Write(std::span(input).subspan(at, std::min(pieceSize, input.size() - at)));
  }
  writer.Flush();
  writer.Close();
  return out.ToArray();
}

TEST(LZ4ChunkWriterTest, LogTextGivesThreeCompressedChunks) {
  Bytes input = LogText(2621440);
  Bytes stream = Export(input, input.size());
  std::vector<Chunk> chunks = ParseChunks(stream);
  ASSERT_EQ(chunks.size(), 3u);
  const std::uint64_t lengths[] = {kMiB, kMiB, 524288};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(chunks[i].flags, 1u) << i;
    EXPECT_EQ(chunks[i].n, lengths[i]) << i;
    EXPECT_GT(chunks[i].c, 0u);
    EXPECT_LT(chunks[i].c, chunks[i].n);
  }
  EXPECT_EQ(DecodeAll(chunks), input);
}

TEST(LZ4ChunkWriterTest, IncompressibleChunkIsStoredRaw) {
  Bytes text = LogText(kMiB);
  Bytes noise = RandomBytes(300000, 7);
  Bytes input = text;
  input.insert(input.end(), noise.begin(), noise.end());
  Bytes stream = Export(input, input.size());
  std::vector<Chunk> chunks = ParseChunks(stream);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].flags, 1u);
  EXPECT_EQ(chunks[1].flags, 0u);
  EXPECT_EQ(chunks[1].n, noise.size());
  EXPECT_EQ(chunks[1].payload, noise);
  // flags 0, then the length 300000 as a varint, then the raw bytes: nothing else.
  std::size_t rawStart = stream.size() - noise.size();
  EXPECT_EQ(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(rawStart) - 4, stream.begin() + static_cast<std::ptrdiff_t>(rawStart)),
            (Bytes{0x00, 0xE0, 0xA7, 0x12}));
}

TEST(LZ4ChunkWriterTest, TinyChunkThatDoesNotShrinkIsRaw) {
  Bytes stream = Export(Bytes{'a', 'b', 'c'}, 3);
  EXPECT_EQ(stream, (Bytes{0x00, 0x03, 'a', 'b', 'c'}));
}

TEST(LZ4ChunkWriterTest, EmptyInputWritesNothingAndClosesTheOutput) {
  Runtime::MemoryStream out;
  LZ4ChunkWriter writer(out);
  writer.Write({});
  writer.Flush();
  writer.Close();
  writer.Close();
  EXPECT_FALSE(out.CanWrite());
  EXPECT_TRUE(out.ToArray().empty());
  EXPECT_THROW(writer.Write(Bytes{1}), Runtime::ObjectDisposedException);
  EXPECT_THROW(writer.Flush(), Runtime::ObjectDisposedException);
}

TEST(LZ4ChunkWriterTest, PieceSizesDoNotChangeTheChunks) {
  Bytes input = LogText(2621440);
  Bytes whole = Export(input, input.size());
  for (std::size_t piece : {std::size_t{65536}, std::size_t{7}, kMiB - 1, kMiB + 1, kMiB}) {
    EXPECT_EQ(Export(input, piece), whole) << "pieces of " << piece;
  }
}

TEST(LZ4ChunkWriterTest, HighCompressionSetsBothFlags) {
  Bytes input = LogText(kMiB + 1000);
  std::vector<Chunk> chunks = ParseChunks(Export(input, 4096, LZ4ChunkWriter::Mode::HighCompression));
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].flags, 3u);
  EXPECT_EQ(chunks[1].flags, 3u);
  EXPECT_EQ(DecodeAll(chunks), input);
  // High compression that cannot shrink still stores raw, with no flag.
  EXPECT_EQ(ParseChunks(Export(RandomBytes(5000, 3), 5000, LZ4ChunkWriter::Mode::HighCompression))[0].flags, 0u);
}

TEST(LZ4ChunkWriterTest, DestructorEmitsTheRemainderAndClosesTheOutput) {
  Runtime::MemoryStream out;
  Bytes input = LogText(5000);
  {
    LZ4ChunkWriter writer(out);
    writer.Write(input);
  }
  EXPECT_FALSE(out.CanWrite());
  std::vector<Chunk> chunks = ParseChunks(out.ToArray());
  ASSERT_EQ(chunks.size(), 1u);
  EXPECT_EQ(DecodeAll(chunks), input);
}

TEST(LZ4ChunkWriterTest, BadArgumentsAreRejected) {
  Runtime::MemoryStream out;
  EXPECT_THROW(LZ4ChunkWriter(out, LZ4ChunkWriter::Mode::Fast, 0), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(LZ4ChunkWriter(out, LZ4ChunkWriter::Mode::Fast, LZ4_MAX_INPUT_SIZE + 1), Runtime::ArgumentOutOfRangeException);
  out.Close();
  EXPECT_THROW(LZ4ChunkWriter{out}, Runtime::NotSupportedException);
}

// Fails the Nth Write it receives with an IOException.
class FailingStream : public Runtime::MemoryStream {
 public:
  explicit FailingStream(int failAt) : failAt_(failAt) {}
  void Write(std::span<const std::uint8_t> buffer) override {
    if (++writes_ == failAt_) throw Runtime::IOException("device gone");
    MemoryStream::Write(buffer);
  }

 private:
  int failAt_;     // 1-based index of the write that fails
  int writes_ = 0; // writes seen so far
};

TEST(LZ4ChunkWriterTest, FailedLastChunkStillClosesTheOutput) {
  FailingStream out(1);
  LZ4ChunkWriter writer(out);
  writer.Write(LogText(100));
  EXPECT_THROW(writer.Close(), Runtime::IOException);
  EXPECT_FALSE(out.CanWrite());
  EXPECT_NO_THROW(writer.Close());
  EXPECT_THROW(writer.Write(Bytes{1}), Runtime::ObjectDisposedException);
}

TEST(LZ4ChunkWriterTest, FailedFullChunkWriteReachesTheCaller) {
  FailingStream out(2);  // the header goes through, the payload fails
  LZ4ChunkWriter writer(out, LZ4ChunkWriter::Mode::Fast, 1000);
  EXPECT_THROW(writer.Write(LogText(1500)), Runtime::IOException);
}

// The lz4 tool reads the legacy frame: magic 0x184C2102, then blocks as a 4-byte little-endian compressed
// size and one standard LZ4 block. A single compressed chunk's payload is exactly such a block.
TEST(LZ4ChunkWriterTest, ChunkPayloadDecodesWithTheLz4Tool) {
  if (std::system("command -v lz4 >/dev/null 2>&1") != 0) GTEST_SKIP() << "lz4 tool not installed";
  const char* tmp = std::getenv("CLIENT_TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(tmp ? tmp : std::filesystem::temp_directory_path().string()) / "lz4chunk";
  std::filesystem::create_directories(dir);

  Bytes input = LogText(kMiB);
  std::vector<Chunk> chunks = ParseChunks(Export(input, input.size()));
  ASSERT_EQ(chunks.size(), 1u);
  ASSERT_EQ(chunks[0].flags, 1u);

  Bytes frame = {0x02, 0x21, 0x4C, 0x18};
  auto c = static_cast<std::uint32_t>(chunks[0].payload.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
  frame.insert(frame.end(), chunks[0].payload.begin(), chunks[0].payload.end());
  std::filesystem::path packed = dir / "chunk.lz4";
  std::filesystem::path unpacked = dir / "chunk.out";
  std::ofstream(packed, std::ios::binary).write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
  std::filesystem::remove(unpacked);

  std::string command = "lz4 -d -q -f '" + packed.string() + "' '" + unpacked.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream result(unpacked, std::ios::binary);
  Bytes decoded((std::istreambuf_iterator<char>(result)), std::istreambuf_iterator<char>());
  EXPECT_EQ(decoded, input);
  std::filesystem::remove_all(dir);
}

}  // namespace
