// The LZ4 wrap of binary tables and metadata images: an 8-byte length header and one LZ4 block or the raw bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

namespace Core {

class CSocketStream;

namespace detail {

// std::allocator, except that sizing a vector default-initialises its elements: bytes are left as the
// allocation gives them instead of being zero-filled first.
template <class T>
struct DefaultInitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = DefaultInitAllocator<U>;
  };
  DefaultInitAllocator() = default;
  template <class U>
  DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}

  template <class U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

}  // namespace detail

// Wrap layout (little-endian): u32 uncompressed length L, u32 stored length S, then S bytes: one block
// in the standard LZ4 block format that decodes to exactly L bytes when S < L, else the bytes unchanged.
// The writer stores the bytes unchanged whenever the codec does not make them smaller; an empty input
// wraps to 8 zero bytes. Stateless; any thread.
//
// Lengths taken from the input are checked before anything is allocated for them: an uncompressed
// length that is negative, or larger than an LZ4 block of the stored length can possibly expand to
// (MaxDecodedLength), is refused.
class LZ4Util {
 public:
  // What an unwrap returns: a fresh array the decoder fills, never zero-filled before (a 64 MiB image
  // would otherwise be written twice).
  using Bytes = std::vector<std::uint8_t, detail::DefaultInitAllocator<std::uint8_t>>;

  // The largest output an LZ4 block of `compressedLength` bytes can decode to: every byte of a block adds
  // at most 255 output bytes (a run-length byte of 255 is the densest encoding).
  static std::uint64_t MaxDecodedLength(std::uint64_t compressedLength) { return compressedLength * 255; }

  // Wraps with the codec's fast mode. Inputs of 4 GiB or more raise Runtime::ArgumentException.
  static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> bytes);
  // Wraps with the codec's high-compression mode (its default level).
  static std::vector<std::uint8_t> CompressHC(std::span<const std::uint8_t> bytes);

  // Unwraps. Runtime::ArgumentException when fewer than 8 bytes are given, when S exceeds the bytes after
  // the header, when L is beyond MaxDecodedLength(S), or when the block does not decode to exactly L
  // bytes. When S >= L the S stored bytes are returned.
  static Bytes Decompress(std::span<const std::uint8_t> bytes);

  // Reads a varint32 uncompressed length at the stream's position (CSocketStream::ReadRawVarint32), then
  // decodes the rest of the stream, from its position to its length, as one raw LZ4 block of exactly that
  // length. The position is left after the varint. Runtime::ArgumentException for a malformed or negative
  // length, one beyond MaxDecodedLength of the rest, or a block that does not decode to it.
  static Bytes Decompress(CSocketStream& stream);
};

namespace detail {

// An unwrapped array equals a plain byte vector holding the same bytes (found by argument-dependent lookup
// through the allocator; the reversed comparison is the same function).
inline bool operator==(const LZ4Util::Bytes& bytes, const std::vector<std::uint8_t>& other) {
  return std::equal(bytes.begin(), bytes.end(), other.begin(), other.end());
}

}  // namespace detail

}  // namespace Core
