// A fixed ring of entries addressed by growing absolute indices: values are put, patched and taken in order.
#pragma once

#include "core/EmptyValue.h"
#include "core/Logger.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Core {

struct RingBufferTestAccess;  // defined by the tests only: reads and seeds the indices

// The live range runs from the read index (inclusive) to the write index (exclusive); a put never
// overwrites a live entry. An entry of the live range may be empty (cleared by SetValue): takes skip it.
//
// Absolute indices count modulo 2^32: they are kept unsigned and compared by difference, so the ring
// keeps working past 2^31 puts. The public index type is int, read as the two's-complement form of the
// absolute index: after 2^31 puts indices are negative, and the absolute index 2^32 - 1 reads as -1, the
// same as a refused put (IsFullSize before the put tells them apart).
// One thread at a time.
template <class T>
class RingBuffer {
 public:
  // Room for `capacity` live entries, in a slot array of the smallest power of two >= capacity, at least 8.
  explicit RingBuffer(int capacity);

  // Stores the value at the write index and returns that index; -1 and an error log when full.
  int PutValue(T value);
  // Takes the next non-empty entry of the live range, clearing its slot; passed empty entries leave the
  // range. False (and `value` set empty) when the range runs out.
  bool TryGetValue(T& value);
  // Replaces the entry at an absolute index inside the live range (an empty value empties it).
  // False and an error log outside the live range.
  bool SetValue(int index, T value);

  bool IsFullSize() const { return capacity <= 0 || Size() >= static_cast<std::uint32_t>(capacity); }
  // Number of entries in the live range, emptied ones included.
  int GetSize() const { return static_cast<int>(Size()); }
  // Empties every live slot and sets both indices to 0.
  void Clear();

 private:
  friend struct RingBufferTestAccess;

  std::uint32_t Size() const { return writeIndex - readIndex; }
  T& Slot(std::uint32_t index) { return buffer[index & static_cast<std::uint32_t>(internalCapacity)]; }

  std::vector<T> buffer;          // the slots, a power of two of them (at least 8)
  int internalCapacity = 7;       // slot count - 1: the slot of absolute index i is i & internalCapacity
  int capacity = 0;               // the requested number of live entries
  std::uint32_t readIndex = 0;    // absolute index of the first live entry (mod 2^32)
  std::uint32_t writeIndex = 0;   // absolute index after the last live entry (mod 2^32)
};

template <class T>
RingBuffer<T>::RingBuffer(int capacity) : capacity(capacity) {
  std::uint32_t slots = 8;
  while (capacity > 0 && slots < static_cast<std::uint32_t>(capacity)) slots <<= 1;
  buffer.resize(slots);
  internalCapacity = static_cast<int>(slots - 1);
}

template <class T>
int RingBuffer<T>::PutValue(T value) {
  if (IsFullSize()) {
    Logger::LogErrorFormat("RingBuffer::PutValue out of capacity (readIndex:{0} writeIndex:{1} capacity:{2})",
                           static_cast<int>(readIndex), static_cast<int>(writeIndex), capacity);
    return -1;
  }
  const std::uint32_t index = writeIndex++;
  Slot(index) = std::move(value);
  return static_cast<int>(index);
}

template <class T>
bool RingBuffer<T>::TryGetValue(T& value) {
  while (readIndex != writeIndex) {
    T& slot = Slot(readIndex++);
    if (IsEmptyValue(slot)) continue;
    value = std::move(slot);
    slot = T{};
    return true;
  }
  value = T{};
  return false;
}

template <class T>
bool RingBuffer<T>::SetValue(int index, T value) {
  const std::uint32_t absolute = static_cast<std::uint32_t>(index);
  if (absolute - readIndex >= Size()) {
    Logger::LogErrorFormat(
        "RingBuffer::SetValue out of capacity (index:{0} readIndex:{1} writeIndex:{2} capacity:{3})", index,
        static_cast<int>(readIndex), static_cast<int>(writeIndex), capacity);
    return false;
  }
  Slot(absolute) = std::move(value);
  return true;
}

template <class T>
void RingBuffer<T>::Clear() {
  for (std::uint32_t index = readIndex; index != writeIndex; ++index) Slot(index) = T{};
  readIndex = 0;
  writeIndex = 0;
}

}  // namespace Core
