// Tests of the in-memory stream and the stream base's shared behaviour.
#include "platform/runtime/MemoryStream.h"

#include "platform/runtime/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Runtime::MemoryStream;
using Runtime::SeekOrigin;

// Checks a growable in-memory stream, then the defaults of the stream base through a small stream
// class defined here. Length, position and capacity are separate: the length bounds reads, the
// position may lie beyond it, and the backing array may hold old bytes past the length that must
// not show up as data. Contents are mostly compared through ToArray, which gives the bytes up to
// the length. The base is exercised with a source that can't seek and gives at most three bytes
// per read, so copying has to loop.
void WriteBytes(Runtime::Stream& stream, const Bytes& bytes) { stream.Write(bytes); }

Bytes Range(std::size_t count, std::uint8_t first = 1) {
  Bytes bytes(count);
  // The cast wraps at 256, so Range(1000) runs from 1 to 255, then 0, 1 and on.
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

TEST(MemoryStreamTest, ConstructorsSetLengthCapacityAndCopyTheBytes) {
  MemoryStream empty;
  EXPECT_EQ(empty.Length(), 0);
  EXPECT_EQ(empty.Capacity(), 0);
  EXPECT_TRUE(empty.CanRead() && empty.CanSeek() && empty.CanWrite());

  MemoryStream sized(100);
  EXPECT_EQ(sized.Length(), 0);
  EXPECT_EQ(sized.Capacity(), 100);
  // GetBuffer shows the whole backing array, so its size is the capacity, although the length is
  // still 0.
  EXPECT_EQ(sized.GetBuffer().size(), 100u);
  EXPECT_THROW(MemoryStream(-1), Runtime::ArgumentOutOfRangeException);

  Bytes source = {1, 2, 3};
  MemoryStream copy(source);
  // The stream must hold its own copy, so this change may not show in it.
  source[0] = 9;
  EXPECT_EQ(copy.Length(), 3);
  EXPECT_EQ(copy.Position(), 0);
  EXPECT_EQ(copy.ToArray(), (Bytes{1, 2, 3}));
  // A stream over a copy still grows.
  copy.Seek(0, SeekOrigin::End);
  copy.WriteByte(4);
  EXPECT_EQ(copy.ToArray(), (Bytes{1, 2, 3, 4}));
}

TEST(MemoryStreamTest, SetLengthKeepsOldBytesAndZeroesTheEnlargedPart) {
  MemoryStream stream;
  WriteBytes(stream, Range(10));
  // Shrinking leaves the old bytes in the backing array; growing again must not bring them back.
  stream.SetLength(4);
  EXPECT_EQ(stream.Position(), 4);  // moved back to the new end
  stream.SetLength(8);
  EXPECT_EQ(stream.ToArray(), (Bytes{1, 2, 3, 4, 0, 0, 0, 0}));
  // Only a shrink below the position moves it; growing leaves it where it was.
  EXPECT_EQ(stream.Position(), 4);

  // Past the capacity: the array is enlarged and the data kept.
  int capacity = stream.Capacity();
  stream.SetLength(capacity + 10);
  EXPECT_GE(stream.Capacity(), capacity + 10);
  Bytes all = stream.ToArray();
  ASSERT_EQ(all.size(), static_cast<std::size_t>(capacity + 10));
  EXPECT_EQ(Bytes(all.begin(), all.begin() + 4), (Bytes{1, 2, 3, 4}));
  // The values 5 to 10 of the first write must not come back through the enlarged array either.
  EXPECT_TRUE(std::all_of(all.begin() + 4, all.end(), [](std::uint8_t b) { return b == 0; }));

  EXPECT_THROW(stream.SetLength(-1), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(stream.SetLength(MemoryStream::MaxLength + 1), Runtime::ArgumentOutOfRangeException);
}

TEST(MemoryStreamTest, WritePastTheEndZeroFillsTheGap) {
  MemoryStream stream;
  WriteBytes(stream, Range(6));
  stream.SetLength(2);  // bytes 3..6 stay behind in the array
  // With length 2 and position 5, the gap is indexes 2 to 4, where the array still holds 3, 4 and
  // 5. The write has to clear them before it puts 0xAA at index 5.
  stream.SetPosition(5);
  stream.WriteByte(0xAA);
  EXPECT_EQ(stream.ToArray(), (Bytes{1, 2, 0, 0, 0, 0xAA}));

  stream.SetPosition(8);
  WriteBytes(stream, {0xBB, 0xCC});
  EXPECT_EQ(stream.ToArray(), (Bytes{1, 2, 0, 0, 0, 0xAA, 0, 0, 0xBB, 0xCC}));
  EXPECT_EQ(stream.Position(), 10);
}

TEST(MemoryStreamTest, CapacityGrowsGeometricallyAndStays) {
  MemoryStream stream;
  stream.WriteByte(1);
  // The first byte already takes room for 256, so a run of small writes doesn't reallocate each
  // time.
  EXPECT_EQ(stream.Capacity(), 256);
  stream.SetPosition(256);
  stream.WriteByte(2);
  EXPECT_EQ(stream.Capacity(), 512);
  // The length is 257, so 2257 bytes are needed; doubling 512 would give only 1024, and the
  // capacity becomes exactly the need.
  WriteBytes(stream, Bytes(2000));  // a single need above the doubling wins
  EXPECT_EQ(stream.Capacity(), 2257);
  EXPECT_EQ(stream.GetBuffer().size(), 2257u);

  // Emptying keeps the array for the next frame.
  stream.SetLength(0);
  EXPECT_EQ(stream.Capacity(), 2257);
  WriteBytes(stream, Range(3));
  EXPECT_EQ(stream.Capacity(), 2257);
  // SetLength(0) also brought the position back to 0, so the new bytes start the kept array.
  EXPECT_EQ(stream.GetBuffer()[0], 1);

  // The capacity may be cut down to the length, here 3, but not below it, since that would drop
  // data.
  stream.SetCapacity(3);
  EXPECT_EQ(stream.Capacity(), 3);
  EXPECT_EQ(stream.ToArray(), Range(3));
  EXPECT_THROW(stream.SetCapacity(2), Runtime::ArgumentOutOfRangeException);
}

TEST(MemoryStreamTest, ReadsStopAtTheEnd) {
  MemoryStream stream(Bytes{0xFF, 2, 3});
  EXPECT_EQ(stream.ReadByte(), 0xFF);  // a 0xFF byte is not the end marker
  // The filler 0x55 shows that a short read leaves the rest of the buffer untouched.
  Bytes buffer(10, 0x55);
  EXPECT_EQ(stream.Read(buffer), 2);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[1], 3);
  EXPECT_EQ(buffer[2], 0x55);
  EXPECT_EQ(stream.Read(buffer), 0);
  EXPECT_EQ(stream.ReadByte(), -1);

  // Past the end reads nothing and leaves the length alone.
  stream.SetPosition(100);
  EXPECT_EQ(stream.Read(buffer), 0);
  EXPECT_EQ(stream.ReadByte(), -1);
  EXPECT_EQ(stream.Length(), 3);
}

TEST(MemoryStreamTest, SeekFromEachOriginAndRejectsBeforeTheStart) {
  struct Case {
    std::int64_t offset;
    SeekOrigin origin;
    std::int64_t expected;  // -1: rejected, position unchanged
  };
  const Case cases[] = {
      {3, SeekOrigin::Begin, 3},    {0, SeekOrigin::End, 10},        {-10, SeekOrigin::End, 0},
      {2, SeekOrigin::Current, 6},  {-4, SeekOrigin::Current, 0},    {5, SeekOrigin::End, 15},
      {-1, SeekOrigin::Begin, -1},  {-5, SeekOrigin::Current, -1},   {-11, SeekOrigin::End, -1},
      {MemoryStream::MaxLength, SeekOrigin::Current, -1},
      {INT64_MIN, SeekOrigin::End, -1}, {INT64_MAX, SeekOrigin::End, -1},
  };
  // Each case gets a new stream of length 10 at position 4, so 2 from Current gives 6, and -5 from
  // Current would give -1 and is refused. INT64_MAX from the end can't even be added to 10 without
  // overflow, so the check may not rely on a wrapped sum.
  for (const Case& c : cases) {
    MemoryStream stream(Range(10));
    stream.SetPosition(4);
    if (c.expected < 0) {
      EXPECT_THROW(stream.Seek(c.offset, c.origin), Runtime::ArgumentOutOfRangeException) << c.offset;
      EXPECT_EQ(stream.Position(), 4);
    } else {
      EXPECT_EQ(stream.Seek(c.offset, c.origin), c.expected) << c.offset;
      EXPECT_EQ(stream.Position(), c.expected);
    }
  }
  MemoryStream stream;
  EXPECT_THROW(stream.SetPosition(-1), Runtime::ArgumentOutOfRangeException);
  EXPECT_THROW(stream.SetPosition(MemoryStream::MaxLength + 1), Runtime::ArgumentOutOfRangeException);
}

TEST(MemoryStreamTest, WritePastMaxLengthThrowsAndLeavesTheStream) {
  MemoryStream stream(Range(2));
  // MaxLength itself is a valid position, but one byte written there would need a length of
  // MaxLength + 1. The write must fail before anything grows, so length and capacity both stay 2.
  stream.SetPosition(MemoryStream::MaxLength);
  EXPECT_THROW(stream.WriteByte(1), Runtime::IOException);
  EXPECT_THROW(WriteBytes(stream, {1}), Runtime::IOException);
  EXPECT_EQ(stream.Length(), 2);
  EXPECT_EQ(stream.Capacity(), 2);
}

TEST(MemoryStreamTest, CloseIsIdempotentAndLaterUseThrows) {
  MemoryStream stream(Range(3));
  stream.Close();
  stream.Close();
  stream.Dispose();
  EXPECT_FALSE(stream.CanRead() || stream.CanSeek() || stream.CanWrite());

  Bytes buffer(4);
  MemoryStream other;
  // Each use is wrapped in a function so that one loop can run them all and name the one that
  // failed to throw.
  const std::vector<std::pair<const char*, std::function<void()>>> uses = {
      {"Length", [&] { (void)stream.Length(); }},
      {"Position", [&] { (void)stream.Position(); }},
      {"SetPosition", [&] { stream.SetPosition(0); }},
      {"Seek", [&] { stream.Seek(0, SeekOrigin::Begin); }},
      {"SetLength", [&] { stream.SetLength(1); }},
      {"Read", [&] { stream.Read(buffer); }},
      {"ReadByte", [&] { stream.ReadByte(); }},
      {"Write", [&] { stream.Write(buffer); }},
      {"WriteByte", [&] { stream.WriteByte(1); }},
      {"Capacity", [&] { (void)stream.Capacity(); }},
      {"CopyTo", [&] { stream.CopyTo(other); }},
  };
  for (const auto& [name, use] : uses) EXPECT_THROW(use(), Runtime::ObjectDisposedException) << name;

  // The data stays available to whoever filled the stream.
  EXPECT_EQ(stream.ToArray(), Range(3));
  EXPECT_EQ(stream.GetBuffer().size(), 3u);
  // Flush is accepted after Close, unlike the uses listed above.
  EXPECT_NO_THROW(stream.Flush());
}

// A read-only, unseekable stream handing out fixed bytes in small reads: exercises the base defaults.
class TrickleStream : public Runtime::Stream {
 public:
  explicit TrickleStream(Bytes bytes) : bytes_(std::move(bytes)) {}
  bool CanRead() const override { return !IsDisposed(); }
  bool CanSeek() const override { return false; }
  bool CanWrite() const override { return false; }
  std::int64_t Length() const override { throw Runtime::NotSupportedException(); }
  std::int64_t Position() const override { throw Runtime::NotSupportedException(); }
  void SetPosition(std::int64_t) override { throw Runtime::NotSupportedException(); }
  std::int64_t Seek(std::int64_t, SeekOrigin) override { throw Runtime::NotSupportedException(); }
  void SetLength(std::int64_t) override { throw Runtime::NotSupportedException(); }
  int Read(std::span<std::uint8_t> buffer) override {
    // The base ReadByte can get its bytes only through this override, so this check makes it throw
    // on a closed stream too.
    ThrowIfDisposed();
    // The least of the room offered, the bytes left and 3. At the end this is 0, which tells the
    // caller there is no more; with room for 3 or more, 1000 bytes take 333 reads of 3 and one of
    // 1 before that.
    std::size_t count = std::min<std::size_t>({buffer.size(), bytes_.size() - next_, 3});
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(next_), count, buffer.begin());
    next_ += count;
    return static_cast<int>(count);
  }
  void Write(std::span<const std::uint8_t>) override { throw Runtime::NotSupportedException(); }
  void Flush() override {}
  int closes = 0;  // times DisposeCore ran

 protected:
  void DisposeCore() override { ++closes; }

 private:
  Bytes bytes_;
  // Index of the next byte to hand out. It never passes the size of bytes_, so the unsigned
  // subtraction in Read can't wrap.
  std::size_t next_ = 0;
};

TEST(MemoryStreamTest, StreamBaseDefaultsReadByteCopyToAndCloseOnce) {
  // 0xFF must come back as 255, distinct from the -1 that marks the end.
  TrickleStream source({0xFF, 0x00, 7});
  EXPECT_EQ(source.ReadByte(), 0xFF);
  EXPECT_EQ(source.ReadByte(), 0);
  EXPECT_THROW(source.WriteByte(1), Runtime::NotSupportedException);

  MemoryStream destination;
  destination.WriteByte(9);
  // Two bytes are already consumed, so only the 7 is copied, behind the 9 at the destination's
  // position.
  source.CopyTo(destination, 1);
  EXPECT_EQ(destination.ToArray(), (Bytes{9, 7}));
  EXPECT_EQ(source.ReadByte(), -1);

  TrickleStream longer(Range(1000));
  MemoryStream all;
  longer.CopyTo(all);  // many short reads
  EXPECT_EQ(all.ToArray(), Range(1000));

  EXPECT_THROW(longer.CopyTo(all, 0), Runtime::ArgumentOutOfRangeException);
  // The stream all stands at its end with nothing left to copy, yet this throws: an unwritable
  // destination is refused even when no byte would be written.
  EXPECT_THROW(all.CopyTo(longer), Runtime::NotSupportedException);

  longer.Close();
  longer.Close();
  EXPECT_EQ(longer.closes, 1);
  EXPECT_THROW(longer.ReadByte(), Runtime::ObjectDisposedException);
}

TEST(MemoryStreamTest, CopyToStartsAtThePosition) {
  MemoryStream source(Range(5));
  source.SetPosition(2);
  MemoryStream destination;
  // The 2 is a chunk size, not a limit: all three bytes from the position on arrive, and the
  // source ends at 5.
  source.CopyTo(destination, 2);
  EXPECT_EQ(destination.ToArray(), (Bytes{3, 4, 5}));
  EXPECT_EQ(source.Position(), 5);
}

TEST(MemoryStreamTest, IOExceptionKeepsTheInnerFailureText) {
  std::exception_ptr inner;
  try {
    // Thrown and caught at once because current_exception needs an exception being handled.
    throw std::runtime_error("disk full");
  } catch (...) {
    inner = std::current_exception();
  }
  Runtime::IOException error("write failed", inner);
  EXPECT_STREQ(error.what(), "write failed");
  // The inner text is kept apart from what(), which holds only the outer message. It can also be
  // given directly as a string, and it is empty when there is no inner failure.
  EXPECT_EQ(error.InnerMessage(), "disk full");
  EXPECT_EQ(error.InnerException(), inner);
  EXPECT_EQ(Runtime::IOException("x", std::string("errno 5")).InnerMessage(), "errno 5");
  EXPECT_EQ(Runtime::IOException("x").InnerMessage(), "");
}

}  // namespace
