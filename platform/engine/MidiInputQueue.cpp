// The native MIDI input queue.
#include "platform/engine/MidiInputQueue.h"

#include <deque>
#include <mutex>

namespace Engine {
namespace {

// Keeps one process-wide queue of packed MIDI words, filled by any thread and emptied from the
// front. Every access to the words or the drop count takes the same lock, so each call sees both
// in a consistent state.
struct State {
  std::mutex lock;                  // guards the members below
  std::deque<std::uint64_t> words;  // oldest first
  std::size_t dropped = 0;          // words refused while full
};

State& state() {
  static State s;
  return s;
}

}  // namespace

// Each byte is widened before its shift, since shifting a 32-bit int that far is undefined. Device
// 1 with 0x90, 60, 100 gives 0x00643C9000000001.
std::uint64_t MidiInputQueue::Pack(std::uint32_t device, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  return static_cast<std::uint64_t>(device) | static_cast<std::uint64_t>(status) << 32 |
         static_cast<std::uint64_t>(data1) << 40 | static_cast<std::uint64_t>(data2) << 48;
}

bool MidiInputQueue::Enqueue(std::uint64_t word) {
  // Refused before the lock is taken, and not counted as dropped.
  if (word == 0) return false;
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  // When full, the new word is refused and the older ones keep their place.
  if (s.words.size() >= Capacity) {
    ++s.dropped;
    return false;
  }
  s.words.push_back(word);
  return true;
}

bool MidiInputQueue::Enqueue(std::uint32_t device, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  return Enqueue(Pack(device, status, data1, data2));
}

std::uint64_t MidiInputQueue::Dequeue() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.words.empty()) return 0;
  const std::uint64_t word = s.words.front();
  s.words.pop_front();
  return word;
}

std::size_t MidiInputQueue::Pending() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.words.size();
}

std::size_t MidiInputQueue::Dropped() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.dropped;
}

void MidiInputQueue::Reset() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.words.clear();
  s.dropped = 0;
}

}  // namespace Engine
