// A standard MIDI file player: reads format 0 and 1 files and feeds their channel messages to the MIDI input queue on time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// Load parses the whole file at once: the header's division (ticks per quarter note, or SMPTE frames),
// every track's events with running status, tempo changes from any track; system-exclusive and other
// meta events are skipped. Channel messages are kept with their time in seconds, in time order (ties in
// track order). QueueUntil then queues every message due up to a play time, as a device would deliver
// it live. Bounded: a file larger than MaxFileBytes, with more than MaxEvents messages, or malformed
// (a length past the end, a variable-length number over 4 bytes, a data byte without a status) is
// refused. Main thread.
class MidiFilePlayer {
 public:
  static constexpr std::size_t MaxFileBytes = 16u << 20;  // 16 MiB
  static constexpr std::size_t MaxEvents = 1u << 20;      // channel messages per file

  struct Event {
    double seconds = 0;      // 0; time from the start of the file
    std::uint8_t status = 0; // 0; status byte (channel in the low nibble)
    std::uint8_t data1 = 0;  // 0; first data byte
    std::uint8_t data2 = 0;  // 0; second data byte (0 for one-byte messages)
  };

  // Replaces the loaded events; false with `error` set (when given) for a file it refuses.
  bool Load(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
  const std::vector<Event>& Events() const { return events_; }
  // Seconds to the last message; 0 when nothing is loaded.
  double Length() const { return events_.empty() ? 0 : events_.back().seconds; }

  // Queues the messages due at or before `seconds` of play time that were not queued yet, with the
  // device id `device`. Returns how many it queued (a full queue drops, see MidiInputQueue).
  std::size_t QueueUntil(double seconds);
  bool Finished() const { return next_ >= events_.size(); }
  void Rewind() { next_ = 0; }

  std::uint32_t device = 1;  // 1; device id of the queued words

 private:
  std::vector<Event> events_;  // empty; in time order
  std::size_t next_ = 0;       // 0; index of the first event not queued
};

}  // namespace Engine
