// The framework's binary codec: storage growth, scalar, length, string and bit-string encodings.
#include "core/ByteBuffer.h"

#include "core/Logger.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Utf16Text.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace Core {
namespace {

// Encodes and decodes values at one cursor over a shared byte vector. Scalar writes take their
// room from Reserve, which grows the storage when needed; reads are bounds-checked by Advance, by
// Fits or by both. Strings build on the length prefix, and cached strings also on two maps: text
// to offset for writing, offset to text for reading. Those offsets are absolute, so they hold only
// while the bytes they name stay in place.
constexpr int kMaxLength = (1 << 29) - 1;

[[noreturn]] void OutOfStorage() { throw std::out_of_range("Index was outside the bounds of the array."); }

template <class T>
T LoadLittle(const std::uint8_t* at) {
  T value = 0;
  // Assembling the value by shifts makes it independent of the device's byte order and of
  // alignment: 78 56 34 12 gives 0x12345678.
  for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>(value | static_cast<T>(at[i]) << (8 * i));
  return value;
}

template <class T>
void StoreLittle(std::uint8_t* at, T value) {
  for (std::size_t i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

ByteBuffer::ByteBuffer(int capacity) {
  if (capacity <= 0) throw Runtime::IOException("<init>: invalid Capacity:" + std::to_string(capacity));
  data_ = std::make_shared<Storage>(static_cast<std::size_t>(capacity));
}

ByteBuffer::ByteBuffer(std::shared_ptr<Storage> data) : data_(std::move(data)) {
  if (!data_) throw Runtime::IOException("<init>: null data");
}

void ByteBuffer::SetData(std::shared_ptr<Storage> data) {
  if (!data) throw Runtime::IOException("<init>: null data");
  data_ = std::move(data);
}

void ByteBuffer::Seek(int offset) {
  if (offset < 0 || offset > GetCapacity()) throw Runtime::IOException("Seek: invalid offset:" + std::to_string(offset));
  position_ = offset;
}

void ByteBuffer::Clear() {
  position_ = 0;
  // The caches go with the cursor: later writes overwrite the old bytes, and a remembered offset
  // would then lead to a different text.
  if (stringToOffset_) stringToOffset_->clear();
  if (offsetToString_) offsetToString_->clear();
}

ByteBuffer::Storage ByteBuffer::ToArray() const {
  // The clamp is needed because SetPosition is unchecked and a failed read can leave the cursor
  // beyond the storage.
  const auto end = static_cast<std::size_t>(std::clamp(position_, 0, GetCapacity()));
  return Storage(data_->begin(), data_->begin() + static_cast<std::ptrdiff_t>(end));
}

std::int64_t ByteBuffer::GrownCapacity(std::int64_t capacity, std::int64_t required) {
  // Without this test the loop below would never end, since capacity stops at kMaxCapacity. From
  // 32 with 100 required it goes to 65, then 131.
  if (required > kMaxCapacity) throw Runtime::IOException("Grow: invalid capacity:" + std::to_string(required));
  while (capacity < required) capacity = std::min(2 * capacity + 1, kMaxCapacity);
  return capacity;
}

void ByteBuffer::EnsureCapacity(std::int64_t required) {
  // Tested before the size, because a negative cursor makes `required` small enough to pass as
  // already fitting.
  if (position_ < 0) OutOfStorage();
  const std::int64_t capacity = GetCapacity();
  if (required <= capacity) return;
  auto grown = std::make_shared<Storage>(static_cast<std::size_t>(GrownCapacity(capacity, required)));
  std::copy(data_->begin(), data_->end(), grown->begin());
  data_ = std::move(grown);
}

std::uint8_t* ByteBuffer::Reserve(int width) {
  // A negative cursor never fits, so it reaches EnsureCapacity and raises there. With capacity 32
  // and the cursor at 31, a 4-byte write asks for 63 bytes and gets 65.
  if (!Fits(width)) EnsureCapacity(static_cast<std::int64_t>(position_) + CAPACITY);
  std::uint8_t* at = data_->data() + position_;
  position_ += width;
  return at;
}

bool ByteBuffer::Fits(std::int64_t count) const {
  return position_ >= 0 && count >= 0 && static_cast<std::int64_t>(position_) + count <= GetCapacity();
}

const std::uint8_t* ByteBuffer::Advance(int count) {
  if (count < 0) OutOfStorage();
  // Decided from the old cursor, before it moves; the error is raised only after the move. The cap
  // at kMaxCapacity keeps the new cursor within int.
  const bool fits = Fits(count);
  const int from = position_;
  position_ = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(position_) + count, kMaxCapacity));
  if (!fits) OutOfStorage();
  return data_->data() + from;
}

void ByteBuffer::WriteUByte(std::uint8_t value) { *Reserve(1) = value; }
void ByteBuffer::WriteUShort(std::uint16_t value) { StoreLittle(Reserve(2), value); }
void ByteBuffer::WriteUInt(std::uint32_t value) { StoreLittle(Reserve(4), value); }
void ByteBuffer::WriteULong(std::uint64_t value) { StoreLittle(Reserve(8), value); }
void ByteBuffer::WriteFloat(float value) { WriteUInt(std::bit_cast<std::uint32_t>(value)); }
void ByteBuffer::WriteDouble(double value) { WriteULong(std::bit_cast<std::uint64_t>(value)); }

void ByteBuffer::Write(std::span<const std::uint8_t> value) {
  if (value.size() > static_cast<std::size_t>(kMaxCapacity)) OutOfStorage();
  Write(value, 0, static_cast<int>(value.size()));
}

void ByteBuffer::Write(std::span<const std::uint8_t> value, int pos, int len) {
  // The signs are tested first, since a negative value cast to an unsigned size could wrap the sum
  // back into range.
  if (pos < 0 || len < 0 || static_cast<std::size_t>(pos) + static_cast<std::size_t>(len) > value.size()) OutOfStorage();
  EnsureCapacity(static_cast<std::int64_t>(position_) + len);
  // An empty span may have a null pointer, which memcpy must not be given even for 0 bytes.
  if (len > 0) std::memcpy(data_->data() + position_, value.data() + pos, static_cast<std::size_t>(len));
  position_ += len;
}

void ByteBuffer::WriteLength(int len) {
  if (len < 0 || len > kMaxLength) throw std::runtime_error("WriteLength:invalid len:" + std::to_string(len));
  // The first bytes of the three forms do not overlap: 0x80 to 0xFF, 0x40 to 0x7F, 0x20 to 0x3F.
  // So 5 becomes 85, 300 becomes 41 2C, and 20,000 becomes 20 00 4E 20.
  if (len < 0x80) {
    WriteUByte(static_cast<std::uint8_t>(0x80 | len));
  } else if (len < 0x4000) {
    const auto value = static_cast<std::uint16_t>(len + 0x4000);
    std::uint8_t* at = Reserve(2);
    at[0] = static_cast<std::uint8_t>(value >> 8);
    at[1] = static_cast<std::uint8_t>(value);
  } else {
    const auto value = static_cast<std::uint32_t>(len) + 0x20000000u;
    std::uint8_t* at = Reserve(4);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
  }
}

void ByteBuffer::WriteUnits(std::u16string_view units) {
  if (units.size() > static_cast<std::size_t>(kMaxLength))
    throw std::runtime_error("WriteLength:invalid len:" + std::to_string(units.size()));
  const int count = static_cast<int>(units.size());
  WriteLength(count);
  // Growth may replace the storage, so the write pointer is taken only afterwards. One growth here
  // covers the whole text.
  EnsureCapacity(static_cast<std::int64_t>(position_) + 2 * static_cast<std::int64_t>(count));
  std::uint8_t* at = data_->data() + position_;
  for (char16_t unit : units) {
    StoreLittle(at, static_cast<std::uint16_t>(unit));
    at += 2;
  }
  position_ += 2 * count;
}

void ByteBuffer::WriteString(std::string_view str) { WriteUnits(Runtime::Text::DecodeUtf8(str)); }

void ByteBuffer::WriteCachedString(std::string_view str) {
  if (!stringToOffset_) {
    stringToOffset_.emplace();
    // A negative capacity counts as 0; cast directly, it would become an enormous size.
    stringToOffset_->reserve(static_cast<std::size_t>(std::max(cachedStringCapacity_, 0)));
  }
  if (str.empty()) {
    WriteUByte(0);
    WriteLength(0);
    return;
  }
  if (auto known = stringToOffset_->find(std::string(str)); known != stringToOffset_->end()) {
    WriteUByte(1);
    WriteInt(known->second);
    return;
  }
  const std::u16string units = Runtime::Text::DecodeUtf8(str);
  // WriteUnits makes the same test, but only after the marker; testing here keeps an oversized
  // text from leaving a stray marker behind.
  if (units.size() > static_cast<std::size_t>(kMaxLength))
    throw std::runtime_error("WriteLength:invalid len:" + std::to_string(units.size()));
  WriteUByte(0);
  // Taken after the marker, so it names the length prefix. For "ab" written at 10, the offset is
  // 11 and the cursor ends at 16; writing "ab" again gives 01 0B 00 00 00.
  const int offset = position_;
  WriteUnits(units);
  // Remembered last, so a write that raised leaves no offset to a text that is not there.
  stringToOffset_->emplace(std::string(str), offset);
}

void ByteBuffer::WriteBinaryString(std::string_view str) {
  // "101" sets bits 0 and 2 and comes out as 03 00 00 00 81 05: the bit count, the length 1, then
  // the byte.
  const BitSet bits(str);
  WriteInt(bits.Capacity());
  const auto& bytes = *bits.Buf();
  WriteLength(static_cast<int>(bytes.size()));
  Write(bytes);
}

std::uint8_t ByteBuffer::ReadByte() { return *Advance(1); }
std::uint16_t ByteBuffer::ReadUInt16() { return LoadLittle<std::uint16_t>(Advance(2)); }
std::uint64_t ByteBuffer::ReadULong() { return LoadLittle<std::uint64_t>(Advance(8)); }

std::uint32_t ByteBuffer::ReadUInt() {
  if (!Fits(4)) throw Runtime::IOException("ReadUInt::Data out of bounds");
  return LoadLittle<std::uint32_t>(Advance(4));
}

float ByteBuffer::ReadFloat() {
  if (!Fits(4)) throw Runtime::IOException("ReadFloat::Data out of bounds");
  return std::bit_cast<float>(LoadLittle<std::uint32_t>(Advance(4)));
}

double ByteBuffer::ReadDouble() {
  if (!Fits(8)) throw Runtime::IOException("ReadDouble::Data out of bounds");
  return std::bit_cast<double>(LoadLittle<std::uint64_t>(Advance(8)));
}

int ByteBuffer::ReadLength() {
  const int first = ReadByte();
  if (first >= 0x80) return first - 0x80;
  if (first >= 0x40) return ((first << 8) | ReadByte()) - 0x4000;
  if (first >= 0x20) {
    const std::uint8_t* rest = Advance(3);
    // Advance has already checked all three bytes, so they can be read directly.
    const std::uint32_t value = static_cast<std::uint32_t>(first) << 24 | static_cast<std::uint32_t>(rest[0]) << 16 |
                                static_cast<std::uint32_t>(rest[1]) << 8 | rest[2];
    return static_cast<int>(value - 0x20000000u);
  }
  throw Runtime::IOException("ReadLength:invalid number:" + std::to_string(first));
}

std::string ByteBuffer::ReadStringChecked() {
  const int count = ReadLength();
  if (count == 0) return {};
  // A length is below 2^29, so twice the count still fits an int when the cursor moves.
  if (!Fits(2 * static_cast<std::int64_t>(count))) throw Runtime::IOException("ReadString::Data out of bounds");
  const std::uint8_t* at = data_->data() + position_;
  position_ += 2 * count;
  return Runtime::Text::EncodeUtf16Le(at, static_cast<std::size_t>(count));
}

std::string ByteBuffer::ReadString() { return ReadStringChecked(); }

std::string ByteBuffer::ReadCachedString() {
  if (!offsetToString_) {
    offsetToString_.emplace();
    offsetToString_->reserve(static_cast<std::size_t>(std::max(cachedStringCapacity_, 0)));
  }
  const int start = position_;
  std::uint8_t marker = 0;
  try {
    marker = ReadByte();
    if (marker == 0) {
      const int offset = position_;
      // A text met again, say after a Seek back, is not decoded twice, but its length is still
      // read so that the cursor can skip the units.
      if (auto known = offsetToString_->find(offset); known != offsetToString_->end()) {
        const int count = ReadLength();
        if (!Fits(2 * static_cast<std::int64_t>(count))) throw Runtime::IOException("ReadString::Data out of bounds");
        position_ += 2 * count;
        return known->second;
      }
      std::string text = ReadStringChecked();
      // Empty texts are left out, as in the writer, which makes no back-reference to them.
      if (!text.empty()) offsetToString_->emplace(offset, text);
      return text;
    }
    if (marker == 1) {
      const int offset = ReadInt();
      if (auto known = offsetToString_->find(offset); known != offsetToString_->end()) return known->second;
      if (offset < 0 || offset >= GetCapacity()) throw Runtime::IOException("ReadString::Data out of bounds");
      // ReadStringChecked reads at the cursor, so the cursor jumps to the inline copy and then
      // returns to just after the reference. This path serves a copy that was not read before, for
      // instance one skipped by Seek.
      const int resume = position_;
      position_ = offset;
      std::string text = ReadStringChecked();
      position_ = resume;
      offsetToString_->emplace(offset, text);
      return text;
    }
  } catch (...) {
    // Also undoes the jump to a referenced copy when reading that copy fails.
    position_ = start;
    throw;
  }
  Logger::LogError("ReadCachedString::Unknown Type:" + std::to_string(marker));
  return {};
}

BitSet ByteBuffer::ReadBinaryString() {
  const int count = ReadInt();
  const int bytes = ReadLength();
  // The view starts here, after the length; Advance then checks that its bytes lie inside the
  // storage.
  const int offset = position_;
  Advance(bytes);
  return BitSet(data_, offset, bytes, count);
}

void ByteBuffer::Read(std::span<std::uint8_t> data, int pos, int len) {
  // The source is checked first, so a bad destination range raises with the cursor already past
  // the bytes.
  const std::uint8_t* from = Advance(len);
  if (pos < 0 || len < 0 || static_cast<std::size_t>(pos) + static_cast<std::size_t>(len) > data.size()) OutOfStorage();
  if (len > 0) std::memcpy(data.data() + pos, from, static_cast<std::size_t>(len));
}

}  // namespace Core
