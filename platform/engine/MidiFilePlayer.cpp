// The standard MIDI file player: parsing, the tempo map and queueing on play time.
#include "platform/engine/MidiFilePlayer.h"

#include "platform/engine/MidiInputQueue.h"

#include <algorithm>

namespace Engine {
namespace {

// Turns a MIDI file's bytes into channel messages stamped in seconds, then feeds them to
// MidiInputQueue as play time moves on. Load reads through a Reader, gathers messages and tempo
// changes in absolute ticks from all tracks, sorts both, and converts ticks to seconds in one
// merged walk. The result stays in events_, with next_ as the play cursor that QueueUntil moves
// forward, so Load has to succeed before QueueUntil has anything to send.
struct Timed {
  std::uint64_t tick;  // absolute ticks
  std::size_t order;   // order of reading: ties keep track order
  std::uint8_t status, data1, data2;
};

struct Tempo {
  std::uint64_t tick;
  std::uint32_t microsecondsPerQuarter;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Compares with what is left instead of adding to at_, so a huge count cannot overflow. This
  // relies on at_ never passing the end: Byte and Peek do no check of their own, so callers test
  // the range first.
  bool Has(std::size_t count) const { return count <= bytes_.size() - at_; }
  std::size_t At() const { return at_; }
  std::uint8_t Byte() { return bytes_[at_++]; }
  std::uint8_t Peek() const { return bytes_[at_]; }
  std::uint32_t Big(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | Byte();
    return value;
  }
  // Reads seven bits per byte, high group first, until a byte with a clear top bit. The bytes 0x81
  // 0x48 give 1 << 7 | 72 = 200. A fourth byte that still has its top bit set makes the read fail.
  bool Variable(std::uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      if (!Has(1)) return false;
      const std::uint8_t b = Byte();
      value = value << 7 | (b & 0x7F);
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  bool Skip(std::size_t count) {
    if (!Has(count)) return false;
    at_ += count;
    return true;
  }
  bool Tag(const char* tag) {
    if (!Has(4)) return false;
    for (int i = 0; i < 4; ++i)
      if (bytes_[at_ + static_cast<std::size_t>(i)] != static_cast<std::uint8_t>(tag[i])) return false;
    at_ += 4;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

bool Fail(std::string* error, const char* text) {
  if (error != nullptr) *error = text;
  return false;
}

// Program change (0xC) and channel pressure (0xD) carry one data byte, other channel messages two:
// 0xC3 gives 1, 0x90 gives 2. Meaningful only for statuses below 0xF0, which Load ensures before
// calling.
int DataBytes(std::uint8_t status) {
  const int kind = status >> 4;
  return kind == 0xC || kind == 0xD ? 1 : 2;
}

}  // namespace

bool MidiFilePlayer::Load(std::span<const std::uint8_t> bytes, std::string* error) {
  // Cleared before any check, and filled again only after the whole file has parsed, so a refused
  // file leaves the player empty rather than half loaded.
  events_.clear();
  next_ = 0;
  if (bytes.size() > MaxFileBytes) return Fail(error, "file too large");
  Reader r(bytes);
  if (!r.Tag("MThd") || !r.Has(4)) return Fail(error, "no header");
  const std::uint32_t headerLength = r.Big(4);
  if (headerLength < 6 || !r.Has(headerLength)) return Fail(error, "short header");
  const std::uint32_t format = r.Big(2);
  const std::uint32_t tracks = r.Big(2);
  const std::uint32_t division = r.Big(2);
  // A header longer than six bytes is accepted and its extra bytes are passed over.
  r.Skip(headerLength - 6);
  if (format > 1) return Fail(error, "only formats 0 and 1 are played");
  if (division == 0) return Fail(error, "zero division");
  // SMPTE division: frames per second (negative in the high byte) times ticks per frame.
  double smpteSecondsPerTick = 0;
  if (division & 0x8000) {
    // The high byte is a negative frame rate in two's complement. For a division of 0xE728, 0xE7
    // is -25 and 0x28 is 40, so a tick lasts 1 / (25 * 40) = 0.001 seconds.
    const int fps = -static_cast<std::int8_t>(division >> 8);
    const int ticksPerFrame = static_cast<int>(division & 0xFF);
    if (fps <= 0 || ticksPerFrame == 0) return Fail(error, "bad SMPTE division");
    smpteSecondsPerTick = 1.0 / (fps * ticksPerFrame);
  }

  std::vector<Timed> timed;
  std::vector<Tempo> tempos;
  for (std::uint32_t t = 0; t < tracks; ++t) {
    if (!r.Tag("MTrk") || !r.Has(4)) return Fail(error, "missing track");
    const std::uint32_t length = r.Big(4);
    if (!r.Has(length)) return Fail(error, "track past the end");
    const std::size_t end = r.At() + length;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (r.At() < end) {
      std::uint32_t delta = 0;
      if (!r.Variable(delta) || r.At() >= end) return Fail(error, "bad delta time");
      tick += delta;
      std::uint8_t status = r.Peek();
      if (status & 0x80) {
        r.Byte();
      } else if (running != 0) {
        // Running status: the byte just peeked is already the first data byte, so it is left
        // unread.
        status = running;
      } else {
        return Fail(error, "data byte without a status");
      }
      if (status == 0xFF) {
        running = 0;
        if (!r.Has(1)) return Fail(error, "short meta event");
        const std::uint8_t type = r.Byte();
        std::uint32_t size = 0;
        if (!r.Variable(size) || r.At() + size > end) return Fail(error, "meta event past the track");
        if (type == 0x51 && size == 3) {
          tempos.push_back({tick, r.Big(3)});
        } else {
          r.Skip(size);
        }
        // End of track stops the loop even if bytes remain; the skip after the loop then moves to
        // the next track's tag.
        if (type == 0x2F) break;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        running = 0;
        std::uint32_t size = 0;
        if (!r.Variable(size) || r.At() + size > end) return Fail(error, "system-exclusive past the track");
        r.Skip(size);
        continue;
      }
      if (status >= 0xF0) return Fail(error, "system message in a file");
      running = status;
      const int count = DataBytes(status);
      if (r.At() + static_cast<std::size_t>(count) > end) return Fail(error, "message past the track");
      const std::uint8_t data1 = r.Byte();
      const std::uint8_t data2 = count == 2 ? r.Byte() : 0;
      if ((data1 | data2) & 0x80) return Fail(error, "data byte above 127");
      if (timed.size() >= MaxEvents) return Fail(error, "too many events");
      timed.push_back({tick, timed.size(), status, data1, data2});
    }
    r.Skip(end - r.At());
  }

  // Tracks are read one after another, each from tick 0, so their events must be merged. Stability
  // matters: ties keep their reading order, and of two tempos on one tick the later read takes
  // effect.
  std::stable_sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) { return a.tick < b.tick; });
  std::stable_sort(tempos.begin(), tempos.end(), [](const Tempo& a, const Tempo& b) { return a.tick < b.tick; });
  // Ticks to seconds through the tempo map (SMPTE time ignores tempo).
  const double ticksPerQuarter = static_cast<double>(division & 0x7FFF);
  std::size_t tempoAt = 0;
  // Until the first tempo change a quarter note lasts half a second, which is 120 beats per
  // minute.
  double secondsPerTick = smpteSecondsPerTick > 0 ? smpteSecondsPerTick : 0.5 / ticksPerQuarter;
  std::uint64_t lastTick = 0;
  double lastSeconds = 0;
  events_.reserve(timed.size());
  for (const Timed& e : timed) {
    // Closes the stretch played at the old tempo before switching. With 480 ticks per quarter and
    // a change to 250000 microseconds at tick 480, lastSeconds becomes 0.5, and a message at tick
    // 960 lands at 0.5 + 480 * 0.25 / 480 = 0.75 seconds.
    while (smpteSecondsPerTick == 0 && tempoAt < tempos.size() && tempos[tempoAt].tick <= e.tick) {
      lastSeconds += static_cast<double>(tempos[tempoAt].tick - lastTick) * secondsPerTick;
      lastTick = tempos[tempoAt].tick;
      secondsPerTick = tempos[tempoAt].microsecondsPerQuarter / 1e6 / ticksPerQuarter;
      ++tempoAt;
    }
    events_.push_back({lastSeconds + static_cast<double>(e.tick - lastTick) * secondsPerTick, e.status, e.data1, e.data2});
  }
  return true;
}

std::size_t MidiFilePlayer::QueueUntil(double seconds) {
  std::size_t queued = 0;
  while (next_ < events_.size() && events_[next_].seconds <= seconds) {
    // The cursor moves on before the result is known, so a message the queue refuses is lost, not
    // retried on the next call.
    const Event& e = events_[next_++];
    if (MidiInputQueue::Enqueue(device, e.status, e.data1, e.data2)) ++queued;
  }
  return queued;
}

}  // namespace Engine
