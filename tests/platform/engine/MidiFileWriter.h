// Test helper: standard MIDI files written at test time (notes on a tick grid, tempo, running status).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace TestSupport {

// Builds one track of a format 0 file (or several of a format 1 file) from events at absolute ticks.
class MidiTrackWriter {
 public:
  void Event(std::uint32_t tick, std::vector<std::uint8_t> bytes) { events_.push_back({tick, std::move(bytes)}); }
  void Note(std::uint32_t tick, std::uint32_t length, std::uint8_t note, std::uint8_t velocity = 100, int channel = 1) {
    Event(tick, {static_cast<std::uint8_t>(0x90 | (channel - 1)), note, velocity});
    Event(tick + length, {static_cast<std::uint8_t>(0x80 | (channel - 1)), note, 0});
  }
  void Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
    Event(tick, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                 static_cast<std::uint8_t>(microsecondsPerQuarter >> 8), static_cast<std::uint8_t>(microsecondsPerQuarter)});
  }
  // The MTrk chunk; with `runningStatus` a repeated channel status byte is left out.
  std::vector<std::uint8_t> Chunk(bool runningStatus = false) const {
    auto sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.tick < b.tick; });
    std::vector<std::uint8_t> body;
    std::uint32_t last = 0;
    std::uint8_t running = 0;
    for (const auto& e : sorted) {
      Variable(body, e.tick - last);
      last = e.tick;
      std::size_t from = 0;
      if (runningStatus && e.bytes[0] < 0xF0 && e.bytes[0] == running) from = 1;
      running = e.bytes[0] < 0xF0 ? e.bytes[0] : 0;
      body.insert(body.end(), e.bytes.begin() + static_cast<long>(from), e.bytes.end());
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> chunk = {'M', 'T', 'r', 'k'};
    Big(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
  }

  static void Variable(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = value & 0x7F;
      value >>= 7;
    } while (value != 0);
    while (n-- > 0) out.push_back(static_cast<std::uint8_t>(groups[n] | (n > 0 ? 0x80 : 0)));
  }
  static void Big(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  }

 private:
  struct Timed {
    std::uint32_t tick;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Timed> events_;
};

// A whole file: the header with `ticksPerQuarter`, then the tracks.
inline std::vector<std::uint8_t> MidiFile(const std::vector<MidiTrackWriter>& tracks, std::uint16_t ticksPerQuarter = 480,
                                          bool runningStatus = false) {
  std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
  MidiTrackWriter::Big(file, tracks.size() > 1 ? 1 : 0, 2);
  MidiTrackWriter::Big(file, static_cast<std::uint32_t>(tracks.size()), 2);
  MidiTrackWriter::Big(file, ticksPerQuarter, 2);
  for (const auto& track : tracks) {
    const auto chunk = track.Chunk(runningStatus);
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  return file;
}

}  // namespace TestSupport
