// Reading the bundle file's index and payloads.
#include "platform/engine/BundleFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Stream.h"

namespace Engine::BundleFile {
namespace {

// Decodes little-endian bundle data in two stages. ReadIndex pulls the header and entries through
// IndexReader, which buffers the stream so small fields don't each cost a read; ReadPayload then
// fetches the bytes one entry points at. PayloadReader decodes such bytes from memory with a
// moving position. Lengths and counts read from the data are compared with the bytes left before
// anything is sized by them, and a mismatch throws IOException.
constexpr std::size_t kMinEntrySize = 1 + 4 + 8 + 8;  // kind, empty name, offset, size

[[noreturn]] void Corrupt() { throw Runtime::IOException("Corrupt asset bundle index"); }

// Sequential reads from the start of the stream, at most `chunk` bytes per stream read.
class IndexReader {
 public:
  IndexReader(Runtime::Stream& stream, std::uint32_t chunk, std::int64_t length)
      : stream_(stream), chunk_(chunk), length_(length) {}

  std::int64_t Remaining() const { return length_ - consumed_; }

  // Fills all of `out` or throws. The loop copies what is buffered and refills only once that is
  // used up, so a value may straddle several stream reads.
  void Read(std::span<std::uint8_t> out) {
    if (static_cast<std::int64_t>(out.size()) > Remaining()) Corrupt();
    std::size_t done = 0;
    while (done < out.size()) {
      if (start_ == end_) Refill();
      std::size_t take = std::min(out.size() - done, end_ - start_);
      std::memcpy(out.data() + done, buffer_.data() + start_, take);
      start_ += take;
      done += take;
    }
    consumed_ += static_cast<std::int64_t>(out.size());
  }
  std::uint8_t U8() {
    std::uint8_t value;
    Read({&value, 1});
    return value;
  }
  std::uint32_t U32() {
    std::uint8_t bytes[4];
    Read(bytes);
    // The top byte is widened to unsigned first, because 128 or more shifted by 24 would not fit a
    // signed int.
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  }
  std::uint64_t U64() {
    // The low half needs its own statement: operands of | have no fixed evaluation order, and both
    // calls advance the reader.
    std::uint64_t low = U32();
    return low | (static_cast<std::uint64_t>(U32()) << 32);
  }
  std::string Text() {
    std::uint32_t size = U32();
    if (size > Remaining()) Corrupt();
    std::string text(size, '\0');
    Read({reinterpret_cast<std::uint8_t*>(text.data()), text.size()});
    return text;
  }

 private:
  void Refill() {
    // Sized once, to the smaller of chunk and file: a 300-byte file with a larger chunk gets 300
    // bytes. At least 1 keeps the read from being given an empty buffer.
    if (buffer_.empty()) buffer_.resize(static_cast<std::size_t>(std::min<std::int64_t>(chunk_, std::max<std::int64_t>(length_, 1))));
    int got = stream_.Read(buffer_);
    if (got <= 0) throw Runtime::IOException("Asset bundle index cut short");
    start_ = 0;
    // The stream may return less than asked, so the end follows what arrived and not the buffer's
    // size.
    end_ = static_cast<std::size_t>(got);
  }

  Runtime::Stream& stream_;
  std::uint32_t chunk_;               // bytes per stream read at most
  std::int64_t length_;               // the file's length
  std::int64_t consumed_ = 0;         // bytes handed out
  std::vector<std::uint8_t> buffer_;  // empty until the first read
  std::size_t start_ = 0;             // next buffered byte
  std::size_t end_ = 0;               // end of the buffered bytes
};

std::uint32_t ChunkOf(std::uint32_t bufferSize) { return bufferSize == 0 ? DefaultReadBuffer : bufferSize; }

}  // namespace

Index ReadIndex(Runtime::Stream& stream, std::uint32_t bufferSize) {
  const std::int64_t length = stream.Length();
  stream.SetPosition(0);
  IndexReader in(stream, ChunkOf(bufferSize), length);
  std::array<std::uint8_t, 4> magic{};
  // Checked before the first read, so a file too short for magic and version is reported as not a
  // bundle, not as a corrupt index.
  if (length < static_cast<std::int64_t>(magic.size() + 4)) throw Runtime::IOException("Not an asset bundle");
  in.Read(magic);
  if (magic != Magic || in.U32() != Version) throw Runtime::IOException("Not an asset bundle");
  Index index;
  index.bundleName = in.Text();
  const std::uint32_t count = in.U32();
  // Bounds the reserve below: with 210 bytes left, at most 10 entries of the minimum 21 bytes can
  // follow.
  if (count > static_cast<std::uint64_t>(in.Remaining()) / kMinEntrySize) Corrupt();
  index.entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry entry;
    const std::uint8_t kind = in.U8();
    if (!IsKnownAssetKind(kind)) Corrupt();
    entry.kind = static_cast<AssetKind>(kind);
    entry.name = in.Text();
    entry.offset = in.U64();
    entry.size = in.U64();
    const auto fileLength = static_cast<std::uint64_t>(length);
    // Subtracts instead of adding, since offset + size could wrap. In a 100-byte file, offset 90
    // leaves room for 10 bytes, however large the stored size is.
    if (entry.offset > fileLength || entry.size > fileLength - entry.offset) Corrupt();
    index.entries.push_back(std::move(entry));
  }
  return index;
}

// Relies on the offset and size having passed ReadIndex's range check against the same stream. It
// moves the stream's position; an entry of size 0 gives an empty vector without reading.
std::vector<std::uint8_t> ReadPayload(Runtime::Stream& stream, const Entry& entry, std::uint32_t bufferSize) {
  const std::size_t chunk = ChunkOf(bufferSize);
  std::vector<std::uint8_t> payload(static_cast<std::size_t>(entry.size));
  stream.SetPosition(static_cast<std::int64_t>(entry.offset));
  std::size_t done = 0;
  while (done < payload.size()) {
    std::size_t want = std::min(chunk, payload.size() - done);
    int got = stream.Read(std::span<std::uint8_t>(payload).subspan(done, want));
    if (got <= 0) throw Runtime::IOException("Asset payload cut short");
    done += static_cast<std::size_t>(got);
  }
  return payload;
}

// The other reads of this class come through here. The result is a view into the payload, not a
// copy, and a failed check leaves the position unmoved.
std::span<const std::uint8_t> PayloadReader::Take(std::size_t count) {
  if (count > Remaining()) throw Runtime::IOException("Corrupt asset payload");
  auto part = bytes_.subspan(at_, count);
  at_ += count;
  return part;
}

std::uint8_t PayloadReader::U8() { return Take(1)[0]; }

std::uint16_t PayloadReader::U16() {
  auto b = Take(2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t PayloadReader::U32() {
  auto b = Take(4);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::int32_t PayloadReader::I32() { return static_cast<std::int32_t>(U32()); }

std::uint64_t PayloadReader::U64() {
  std::uint64_t low = U32();
  return low | (static_cast<std::uint64_t>(U32()) << 32);
}

float PayloadReader::F32() { return std::bit_cast<float>(U32()); }

std::string PayloadReader::Text() {
  std::uint32_t size = U32();
  auto bytes = Take(size);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> PayloadReader::TextList() {
  // 4 is the smallest possible text, a bare length prefix, so the count is bounded before the
  // reserve.
  std::uint32_t count = Count(4);
  std::vector<std::string> texts;
  texts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) texts.push_back(Text());
  return texts;
}

// Reads a count and checks that so many items could still fit: 40 bytes left with 4-byte items
// allow up to 10. A minimum of 0 skips the check.
std::uint32_t PayloadReader::Count(std::size_t minItemSize) {
  std::uint32_t count = U32();
  if (minItemSize > 0 && count > Remaining() / minItemSize) throw Runtime::IOException("Corrupt asset payload");
  return count;
}

std::span<const std::uint8_t> PayloadReader::Rest() { return Take(Remaining()); }

}  // namespace Engine::BundleFile
