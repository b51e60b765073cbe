// The native MIDI input: a bounded queue of packed message words that a device, a MIDI file player or a test feeds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {

// Words as a device delivers them: bits 0-31 the device id, 32-39 the status byte, 40-47 data byte 1,
// 48-55 data byte 2, 56-63 unused. Dequeue returns the oldest word, or 0 when the queue is empty; that is
// the whole interface the middleware relies on. The queue holds at most Capacity words: a word queued
// while it is full is dropped and counted, so a stalled reader never lets a device grow memory without
// bound. Any thread may queue; Dequeue is for one reader (the main thread). Locked by the queue's lock.
class MidiInputQueue {
 public:
  static constexpr std::size_t Capacity = 4096;  // words held at most

  static std::uint64_t Pack(std::uint32_t device, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  // Queues `word`; false (and counted as dropped) when the queue is full. A word of 0 is refused: it would
  // read as an empty queue.
  static bool Enqueue(std::uint64_t word);
  static bool Enqueue(std::uint32_t device, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  static std::uint64_t Dequeue();
  static std::size_t Pending();
  static std::size_t Dropped();  // words refused since the last reset
  // Empties the queue and the drop count (the tests' process reset).
  static void Reset();
};

}  // namespace Engine
