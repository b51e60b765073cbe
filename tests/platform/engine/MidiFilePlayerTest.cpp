// Tests of the MIDI input queue and the MIDI file player: timing through tempo changes, merged tracks, refused files.
#include "platform/engine/MidiFilePlayer.h"

#include "platform/engine/MidiInputQueue.h"
#include "tests/platform/engine/MidiFileWriter.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::MidiFilePlayer;
using Engine::MidiInputQueue;
using TestSupport::MidiTrackWriter;

using MidiFilePlayerTest = TestSupport::EngineFixture;

// Builds MIDI files in memory with the track writer, loads them into a player and checks what
// comes out. Load turns the bytes into events with times in seconds, and QueueUntil moves the due
// ones as packed numbers into the input queue. That queue is reached through static calls, so
// player and test meet there without passing it around. Refused files must leave an error text and
// no events.
TEST_F(MidiFilePlayerTest, QueueKeepsOrderRefusesZeroAndDropsWhenFull) {
  EXPECT_EQ(MidiInputQueue::Dequeue(), 0u);
  EXPECT_FALSE(MidiInputQueue::Enqueue(0));
  // The device fills the low 32 bits; above it come status, note and velocity, a byte each: 0x91,
  // 60 = 0x3C, 100 = 0x64.
  EXPECT_EQ(MidiInputQueue::Pack(0x01020304, 0x91, 60, 100), 0x0064'3C91'01020304ull);
  // Counting starts at 1 because 0 is what an empty queue returns. The last three numbers are the
  // ones dropped, not the oldest, so 1 and 2 still come out first.
  for (std::size_t i = 1; i <= MidiInputQueue::Capacity + 3; ++i) MidiInputQueue::Enqueue(i);
  EXPECT_EQ(MidiInputQueue::Pending(), MidiInputQueue::Capacity);
  EXPECT_EQ(MidiInputQueue::Dropped(), 3u);
  EXPECT_EQ(MidiInputQueue::Dequeue(), 1u);
  EXPECT_EQ(MidiInputQueue::Dequeue(), 2u);
}

TEST_F(MidiFilePlayerTest, TimesFollowTheTempoMapAcrossMergedTracksAndRunningStatus) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running);
    MidiTrackWriter tempo;
    tempo.Tempo(0, 500000);   // 120 bpm: a quarter of 480 ticks lasts 0.5 s
    tempo.Tempo(960, 250000); // from the second beat's end on, 240 bpm
    MidiTrackWriter notes;
    notes.Note(0, 480, 60);
    notes.Note(480, 480, 62);
    notes.Note(960, 480, 64, 90, 2);
    MidiFilePlayer player;
    std::string error;
    ASSERT_TRUE(player.Load(TestSupport::MidiFile({tempo, notes}, 480, running), &error)) << error;
    const auto& events = player.Events();
    // Three notes give an on and an off each; the two tempo changes are not listed as events.
    ASSERT_EQ(events.size(), 6u);
    struct Expected {
      double seconds;
      std::uint8_t status, note;
    };
    // The last note starts at tick 960, where a quarter drops to 0.25 s, so it ends at 1.0 + 0.25
    // = 1.25. At equal times the off precedes the next on, as written in the track.
    const Expected expected[] = {{0, 0x90, 60}, {0.5, 0x80, 60}, {0.5, 0x90, 62}, {1.0, 0x80, 62}, {1.0, 0x91, 64}, {1.25, 0x81, 64}};
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_NEAR(events[i].seconds, expected[i].seconds, 1e-9) << i;
      EXPECT_EQ(events[i].status, expected[i].status) << i;
      EXPECT_EQ(events[i].data1, expected[i].note) << i;
    }
    EXPECT_NEAR(player.Length(), 1.25, 1e-9);
  }
}

TEST_F(MidiFilePlayerTest, QueueUntilDeliversEachDueMessageOnceWithItsDevice) {
  MidiTrackWriter track;
  track.Note(0, 240, 60);
  track.Note(480, 240, 67);
  MidiFilePlayer player;
  ASSERT_TRUE(player.Load(TestSupport::MidiFile({track})));
  player.device = 7;
  EXPECT_EQ(player.QueueUntil(0.1), 1u);
  // The player remembers its position, so asking again for the same time delivers nothing.
  EXPECT_EQ(player.QueueUntil(0.1), 0u);
  EXPECT_EQ(MidiInputQueue::Dequeue(), MidiInputQueue::Pack(7, 0x90, 60, 100));
  // Still waiting are the first note's off and the second note's on and off.
  EXPECT_EQ(player.QueueUntil(10), 3u);
  EXPECT_TRUE(player.Finished());
  player.Rewind();
  EXPECT_FALSE(player.Finished());
}

TEST_F(MidiFilePlayerTest, MalformedFilesAreRefused) {
  MidiTrackWriter track;
  track.Note(0, 240, 60);
  const auto good = TestSupport::MidiFile({track});
  auto with = [&](auto change) {
    auto bytes = good;
    change(bytes);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // The header takes bytes 0 to 13 and the track tag and length 14 to 21, so the first event has
  // its delta at 22, status at 23 and note at 24.
  const Case cases[] = {
      {"empty", {}},
      {"no header tag", with([](auto& b) { b[0] = 'X'; })},
      {"truncated track", with([](auto& b) { b.resize(b.size() - 3); })},
      {"track length past the end", with([](auto& b) { b[21] = 0x7F; })},
      {"format 2", with([](auto& b) { b[9] = 2; })},
      {"zero division", with([](auto& b) { b[12] = 0, b[13] = 0; })},
      {"data byte above 127", with([](auto& b) { b[24] = 0xC8; })},  // the note-on's note
      {"data without status", with([](auto& b) { b[23] = 0x3C; })},
      {"five-byte delta", with([](auto& b) {
         const std::vector<std::uint8_t> delta = {0x81, 0x81, 0x81, 0x81, 0x01};
         b.insert(b.begin() + 22, delta.begin(), delta.end() - 1);
         // The track length grows with the four inserted bytes, so the overlong delta is the only
         // thing wrong.
         b[21] += 4;
       })},
  };
  for (const auto& c : cases) {
    MidiFilePlayer player;
    std::string error;
    EXPECT_FALSE(player.Load(c.bytes, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
    EXPECT_TRUE(player.Events().empty()) << c.name;
  }
  // The unchanged bytes load, so each refusal above comes from its own change.
  MidiFilePlayer player;
  EXPECT_TRUE(player.Load(good));
}

}  // namespace
