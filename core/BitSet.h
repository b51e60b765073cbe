// A bit view over a byte array: the result of reading a bit string, or a fresh set of bits.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace Core {

// Bit i lives in bit i % 8 (least significant first) of Buf[offset + i / 8]. The bit operations do not
// check an index against Capacity, only against the array: an index outside it raises std::out_of_range.
// The array is shared, not copied.
class BitSet {
 public:
  using Bytes = std::shared_ptr<std::vector<std::uint8_t>>;

  // Over all of `buf` (null raises std::invalid_argument): Capacity 8 x its length.
  explicit BitSet(Bytes buf, int validNum = 0);
  // Over `length` bytes of `buf` from `offset`: Capacity 8 x length.
  BitSet(Bytes buf, int offset, int length, int validNum = 0);
  // A new zeroed array of bitSize / 8 + 1 bytes; Capacity = ValidNum = bitSize (negative raises
  // Runtime::ArgumentOutOfRangeException).
  explicit BitSet(int bitSize);
  // A new array of length / 8 + 1 bytes, bit i set exactly when UTF-16 unit i of the text is "1";
  // Capacity = ValidNum = the text's length in units.
  explicit BitSet(std::string_view bitStr);

  const Bytes& Buf() const { return buf_; }
  int Capacity() const { return capacity_; }
  // The larger of Capacity and the validNum given (not the smaller).
  int ValidNum() const { return validNum_; }

  bool IsTrue(int bitIndex) const;
  void SetTrue(int bitIndex) { Set(bitIndex, true); }
  void Set(int bitIndex, bool value);

 private:
  // The array index of bit `bitIndex`; std::out_of_range outside the array.
  std::size_t ByteOf(int bitIndex) const;

  Bytes buf_;         // never null; the bytes, shared with whoever made the view
  int offset_ = 0;    // 0; the byte of buf_ that holds bit 0
  int capacity_ = 0;  // 0; bits in the view
  int validNum_ = 0;  // 0; bits that count
};

}  // namespace Core
