// The framework's binary codec: a growable byte array with one cursor, little-endian scalars, prefix-coded
// lengths, UTF-16 strings, de-duplicated cached strings and bit strings.
#pragma once

#include "core/BitSet.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Core {

// The byte layout is a file format (table images, language files, the game logic's own data):
// - scalars little-endian whatever the device: 1, 2, 4 or 8 bytes; booleans as 1 or 0, read as true for
//   any non-zero byte; floats and doubles in IEEE 754 form;
// - a length n prefix-coded big-endian in its shortest form: 0x80 | n for n < 128; n + 0x4000 in two bytes
//   below 16,384; n + 0x20000000 in four bytes below 2^29. The reader decides by the first byte alone and
//   accepts longer forms of small values;
// - a string: the length in UTF-16 code units, then each unit little-endian, no terminator. Texts at the
//   interface are UTF-8; invalid UTF-8 is written as U+FFFD, a lone surrogate read back as U+FFFD;
// - a cached string: marker 0 and an inline string, whose length prefix's absolute position is its offset,
//   or marker 1 and the 32-bit absolute offset of an inline copy written earlier in the same buffer. So a
//   block of cached strings reads back only from a buffer that holds it where it was written. The empty text
//   is always inline and never remembered;
// - a bit string: the 32-bit bit count, the byte count B = count / 8 + 1 as a length, then B bytes, bit i in
//   bit i % 8 (least significant first) of byte i / 8.
//
// Failures raise exceptions with fixed texts, numbers following the colon: Runtime::IOException unless said
// otherwise. Checked reads (ReadUInt, ReadInt, ReadFloat, ReadDouble) leave the cursor where it was; the
// other scalar reads and Read advance the cursor first and then raise std::out_of_range when that went past
// the storage. Nothing ever reads or writes outside the storage, whatever Position was set to.
//
// One owner at a time, no lock. The storage is shared with the BitSet views ReadBinaryString returns; a
// growth replaces it, so a view taken before sees the old bytes.
class ByteBuffer {
 public:
  using Storage = std::vector<std::uint8_t>;

  // The default capacity, and the headroom a scalar write adds when it grows the buffer.
  static constexpr int CAPACITY = 32;
  // The largest capacity; growing beyond it raises "Grow: invalid capacity:" + the size asked for.
  static constexpr std::int64_t kMaxCapacity = 0x7FFFFFFF;

  ByteBuffer() : ByteBuffer(CAPACITY) {}
  // Storage of `capacity` zero bytes; capacity <= 0 raises "<init>: invalid Capacity:" + capacity.
  explicit ByteBuffer(int capacity);
  // Wraps `data` itself for reading, cursor 0; null raises "<init>: null data".
  explicit ByteBuffer(std::shared_ptr<Storage> data);
  explicit ByteBuffer(Storage data) : ByteBuffer(std::make_shared<Storage>(std::move(data))) {}
  // Not copyable: a copy would share the storage until one of the two grows. Share the buffer itself instead.
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ByteBuffer(ByteBuffer&&) = default;
  ByteBuffer& operator=(ByteBuffer&&) = default;

  // The storage; its length is the capacity. The setter takes the array itself (null raises as the
  // constructor does) and leaves the cursor alone.
  const std::shared_ptr<Storage>& Data() const { return data_; }
  void SetData(std::shared_ptr<Storage> data);
  // The cursor: the next byte to read or write; while writing also the length written so far. The setter
  // does not check the value (Seek does).
  int Position() const { return position_; }
  void SetPosition(int position) { position_ = position; }
  // Initial capacity of the two string caches.
  int CachedStringCapacity() const { return cachedStringCapacity_; }
  void SetCachedStringCapacity(int capacity) { cachedStringCapacity_ = capacity; }

  int GetCapacity() const { return static_cast<int>(data_->size()); }
  // Moves the cursor to 0 <= offset <= capacity (the end itself allowed); else "Seek: invalid offset:" + offset.
  void Seek(int offset);
  // Cursor to 0 and both string caches emptied; the bytes stay.
  void Clear();
  // A new array of the first Position bytes.
  Storage ToArray() const;

  void WriteByte(int value) { WriteUByte(static_cast<std::uint8_t>(value)); }
  void WriteSByte(std::int8_t value) { WriteUByte(static_cast<std::uint8_t>(value)); }
  void WriteUByte(std::uint8_t value);
  void WriteBoolean(bool value) { WriteUByte(value ? 1 : 0); }
  void WriteChar(char16_t value) { WriteUShort(value); }
  void WriteShort(std::int16_t value) { WriteUShort(static_cast<std::uint16_t>(value)); }
  void WriteUShort(std::uint16_t value);
  void WriteInt(std::int32_t value) { WriteUInt(static_cast<std::uint32_t>(value)); }
  void WriteUInt(std::uint32_t value);
  void WriteLong(std::int64_t value) { WriteULong(static_cast<std::uint64_t>(value)); }
  void WriteULong(std::uint64_t value);
  void WriteFloat(float value);
  void WriteDouble(double value);
  // All bytes of `value`.
  void Write(std::span<const std::uint8_t> value);
  // `len` bytes of `value` from `pos`; a range outside `value` raises std::out_of_range.
  void Write(std::span<const std::uint8_t> value, int pos, int len);
  // A length prefix; n < 0 or n >= 2^29 raises std::runtime_error "WriteLength:invalid len:" + n and writes
  // nothing.
  void WriteLength(int len);
  void WriteString(std::string_view str);
  // Inline the first time a text is written to this buffer, a 5-byte back-reference afterwards.
  void WriteCachedString(std::string_view str);
  // A bit string of a text of "0" and "1": bit i is set when UTF-16 unit i is "1".
  void WriteBinaryString(std::string_view str);

  std::uint8_t ReadByte();
  std::int8_t ReadSByte() { return static_cast<std::int8_t>(ReadByte()); }
  bool ReadBoolean() { return ReadByte() != 0; }
  // The 16-bit value unsigned, 0 to 65,535.
  std::uint32_t ReadUShort() { return ReadUInt16(); }
  std::int16_t ReadShort() { return static_cast<std::int16_t>(ReadUInt16()); }
  char16_t ReadChar() { return static_cast<char16_t>(ReadUInt16()); }
  // Fewer than 4 bytes left raises "ReadUInt::Data out of bounds" (both).
  std::uint32_t ReadUInt();
  std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadUInt()); }
  std::uint64_t ReadULong();
  std::int64_t ReadLong() { return static_cast<std::int64_t>(ReadULong()); }
  // Fewer than 4 bytes left raises "ReadFloat::Data out of bounds".
  float ReadFloat();
  // Fewer than 8 bytes left raises "ReadDouble::Data out of bounds".
  double ReadDouble();
  // A first byte below 0x20 raises "ReadLength:invalid number:" + its value, the cursor after it.
  int ReadLength();
  // Fewer than 2n bytes after the length raises "ReadString::Data out of bounds", the cursor after the length.
  std::string ReadString();
  // A back-reference outside the storage, or an inline string or referenced copy that runs past it, raises
  // "ReadString::Data out of bounds" (or the length's own error) with the cursor back where it was before
  // the marker. A marker other than 0 or 1 logs "ReadCachedString::Unknown Type:" + marker and gives the
  // empty text, the cursor just after the marker.
  std::string ReadCachedString();
  // A view over this buffer's own storage (not copied), starting after the byte count; the cursor moves
  // past the B bytes.
  BitSet ReadBinaryString();
  // Copies `len` bytes from the cursor into `data` at `pos`.
  void Read(std::span<std::uint8_t> data, int pos, int len);

  // The capacity growth gives when `required` bytes do not fit `capacity`: 2c + 1 repeatedly until it
  // reaches `required`, capped at kMaxCapacity; `required` beyond kMaxCapacity raises
  // "Grow: invalid capacity:" + required.
  static std::int64_t GrownCapacity(std::int64_t capacity, std::int64_t required);

 private:
  // Grows the storage to at least `required` bytes (copying the contents); a negative cursor raises
  // std::out_of_range, since nothing may be written before the storage.
  void EnsureCapacity(std::int64_t required);
  // Room for a scalar of `width` bytes: grows to Position + CAPACITY when it does not fit.
  std::uint8_t* Reserve(int width);
  // Whether `count` bytes from the cursor lie inside the storage.
  bool Fits(std::int64_t count) const;
  // Advances the cursor by `count` and returns the bytes it passed; std::out_of_range when they left the storage.
  const std::uint8_t* Advance(int count);
  std::uint16_t ReadUInt16();
  // Writes n UTF-16 units (2n bytes) and their length.
  void WriteUnits(std::u16string_view units);
  // A string at the cursor; "ReadString::Data out of bounds" when it runs past the storage.
  std::string ReadStringChecked();

  std::shared_ptr<Storage> data_;   // never null; the storage, whose length is the capacity
  int position_ = 0;                // 0; the cursor
  int cachedStringCapacity_ = 64;   // 64; initial capacity of the string caches
  std::optional<std::unordered_map<std::string, int>> stringToOffset_;  // none until the first cached write
  std::optional<std::unordered_map<int, std::string>> offsetToString_;  // none until the first cached read
};

}  // namespace Core
