// Tests of the MIDI input's drain: word decoding, channel state, the last drain's messages, hostile words, bounds.
#include "audio/engine/MidiManager.h"

#include "platform/engine/MidiInputQueue.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Engine::MidiInputQueue;
using Tonalis::MidiMessage;
using Tonalis::Midi::MidiManager;

// The tests queue MIDI words, drain them with MidiManager::Update, then question the one shared
// instance. The expected counts and neutral answers hold only if the queue, the channel tables and
// the callbacks start out empty in each test.
class MidiManagerTest : public TestSupport::EngineFixture {
 protected:
  // A queued word changes no channel state and calls no callback until the next
  // MidiManager::Update. The low four bits of the status count channels from 0 while the answers
  // count from 1, so 0x92 is a note-on on channel 3.
  static void Queue(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, std::uint32_t device = 1) {
    MidiInputQueue::Enqueue(device, status, data1, data2);
  }
  static MidiManager& Midi() { return MidiManager::Instance(); }
};

TEST_F(MidiManagerTest, WordsDecodeIntoTheirFields) {
  struct Case {
    std::uint64_t word;
    std::uint32_t device;
    int status, channel;
    std::uint8_t data1, data2;
    int bend;
  };
  // The low 32 bits are the device, then come one byte each of status, first and second data byte.
  // In the second row 0x90 gives code 9 and channel 0 + 1 = 1, 0x3C gives 60 and 0x64 gives 100.
  // The bend is worked out from the data bytes whatever the status: 100 * 128 + 60 - 8192 = 4668,
  // and an all-zero word gives the lowest bend, -8192.
  const Case cases[] = {
      {0x0000'0000'0000'0000ull, 0, 0, 1, 0, 0, -8192},
      {0x0064'3C90'0000'0001ull, 1, 9, 1, 60, 100, 100 * 128 + 60 - 8192},
      {0x0000'3C8F'FFFF'FFFFull, 0xFFFFFFFF, 8, 16, 60, 0, 60 - 8192},
      {0x0040'00E3'0000'0002ull, 2, 14, 4, 0, 64, 0},
      {0x007F'7FE0'0000'0000ull, 0, 14, 1, 127, 127, 8191},
      {0xAB7F'07B5'0000'0009ull, 9, 11, 6, 7, 127, 127 * 128 + 7 - 8192},  // bits 56-63 ignored
  };
  for (const auto& c : cases) {
    const MidiMessage m = MidiMessage::FromWord(c.word);
    SCOPED_TRACE(c.word);
    EXPECT_EQ(m.Device, c.device);
    EXPECT_EQ(m.StatusCode(), c.status);
    EXPECT_EQ(m.Channel(), c.channel);
    EXPECT_EQ(m.DataByte1, c.data1);
    EXPECT_EQ(m.DataByte2, c.data2);
    EXPECT_EQ(m.PitchBendValue(), c.bend);
  }
}

TEST_F(MidiManagerTest, DrainUpdatesChannelsAndTheUnion) {
  struct Step {
    std::uint8_t status, data1, data2;
  };
  // The order of the steps matters, because channel 0 keeps the latest value written by any
  // channel. Note 60 goes from 100 to 80 there and ends at 0 through the note-off on channel 2,
  // although channels 1 and 16 still hold it.
  const Step steps[] = {
      {0x90, 60, 100},  // note on, channel 1
      {0x9F, 60, 80},   // the same note on channel 16
      {0x92, 64, 0},    // velocity 0 on channel 3: a note-off
      {0x81, 60, 0},    // note off on channel 2 of a note never held there
      {0xB4, 7, 99},    // controller 7 on channel 5
      {0xE0, 0, 64},    // pitch bend at rest on channel 1
      {0xEA, 127, 127}, // full bend up on channel 11
      {0xC0, 5, 0},     // program change: only to the console
  };
  for (const auto& s : steps) Queue(s.status, s.data1, s.data2);
  MidiManager::Update();
  EXPECT_EQ(Midi().GetNoteVelocity(60, 1), 100);
  EXPECT_EQ(Midi().GetNoteVelocity(60, 16), 80);
  EXPECT_EQ(Midi().GetNoteVelocity(60, 0), 0);  // the channel-2 note-off cleared the union
  EXPECT_TRUE(Midi().IsNoteHolding(60, 1));
  EXPECT_FALSE(Midi().IsNoteHolding(60, 0));
  // The word was a note-on with velocity 0, so it has to count as a note-off both on its own
  // channel and in the union.
  EXPECT_TRUE(Midi().IsNoteOff(64, 3));
  EXPECT_TRUE(Midi().IsNoteOff(64, 0));
  EXPECT_FALSE(Midi().IsNoteOn(64, 0));
  EXPECT_TRUE(Midi().IsNoteOn(60, 16));
  EXPECT_FALSE(Midi().IsNoteOn(60, 2));
  EXPECT_EQ(Midi().GetControlValue(7, 5), 99);
  EXPECT_EQ(Midi().GetControlValue(7, 0), 99);
  EXPECT_EQ(Midi().GetControlValue(7, 1), 0);
  // The stored bend is centred: 64 * 128 + 0 - 8192 = 0. Full bend on channel 11 gives 127 * 128 +
  // 127 - 8192 = 8191, which the union also answers because that bend came last.
  EXPECT_EQ(Midi().GetPitchBend(1), 0);
  EXPECT_EQ(Midi().GetPitchBend(11), 8191);
  EXPECT_EQ(Midi().GetPitchBend(0), 8191);
  EXPECT_EQ(Midi().GetPitchBend(2), 0);  // none yet

  // Newest first; channel 0 answers the newest, a channel its oldest.
  const auto ons = Midi().GetAllNotesOn(0);
  // Three words carry a note-on status, but the one with velocity 0 is listed among the note-offs.
  // That leaves two here and makes two note-offs together with the 0x81 word.
  ASSERT_EQ(ons.size(), 2u);
  EXPECT_EQ(ons[0].Channel(), 16);
  EXPECT_EQ(ons[1].Channel(), 1);
  EXPECT_EQ(Midi().GetNoteOn(0)->Channel(), 16);
  EXPECT_EQ(Midi().GetNoteOn(1)->DataByte2, 100);
  EXPECT_FALSE(Midi().GetNoteOn(5).has_value());
  EXPECT_EQ(Midi().GetAllNotesOff(0).size(), 2u);
  EXPECT_EQ(Midi().GetAllNotesOff(3).size(), 1u);

  // The next drain starts the message lists afresh; the channel state stays.
  MidiManager::Update();
  // A drain that finds nothing queued still empties the lists, so a message can be read only until
  // the following Update.
  EXPECT_TRUE(Midi().GetAllNotesOn(0).empty());
  EXPECT_FALSE(Midi().GetNoteOff(0).has_value());
  EXPECT_EQ(Midi().GetNoteVelocity(60, 1), 100);
}

TEST_F(MidiManagerTest, EveryChannelFromOneToSixteen) {
  // Each channel gets a note of its own, 41 on channel 1 up to 56 on channel 16. A channel off by
  // one would therefore show up as a wrong note, and the union can hold all sixteen at once.
  for (int channel = 1; channel <= 16; ++channel) Queue(static_cast<std::uint8_t>(0x90 | (channel - 1)), static_cast<std::uint8_t>(40 + channel), 1);
  MidiManager::Update();
  for (int channel = 1; channel <= 16; ++channel) {
    EXPECT_EQ(Midi().GetAllNotesHolding(channel), std::vector<std::uint8_t>{static_cast<std::uint8_t>(40 + channel)}) << channel;
    EXPECT_EQ(Midi().GetNoteOn(channel)->Channel(), channel);
  }
  EXPECT_EQ(Midi().GetAllNotesHolding(0).size(), 16u);
  EXPECT_EQ(Midi().GetLowestNoteHolding(0), 41);
  EXPECT_EQ(Midi().GetHighestNoteHolding(0), 56);
  EXPECT_EQ(Midi().GetLowestNoteHolding(3), 43);
}

TEST_F(MidiManagerTest, NothingHeldAndArgumentsOutsideTheTablesGiveNeutralAnswers) {
  // 255 stands for no note held; it cannot be mistaken for a note, since those end at 127.
  EXPECT_EQ(Midi().GetLowestNoteHolding(0), 255);
  EXPECT_EQ(Midi().GetHighestNoteHolding(4), 255);
  Queue(0x90, 60, 100);
  MidiManager::Update();
  // Valid channels run from 0, the union, to 16. These values lie on both sides of that range, and
  // a held note 60 makes sure that a neutral answer does not come merely from empty tables.
  for (int channel : {-1, 17, 255}) {
    EXPECT_EQ(Midi().GetNoteVelocity(60, channel), 0);
    EXPECT_FALSE(Midi().IsNoteOn(60, channel));
    EXPECT_FALSE(Midi().GetNoteOn(channel).has_value());
    EXPECT_TRUE(Midi().GetAllNotesOn(channel).empty());
    EXPECT_EQ(Midi().GetLowestNoteHolding(channel), 255);
    EXPECT_EQ(Midi().GetPitchBend(channel), 0);
  }
  // 128 is the first index past the tables, which hold 0 to 127 for notes as well as controllers.
  for (int index : {-1, 128, 1000}) {
    EXPECT_EQ(Midi().GetNoteVelocity(index, 1), 0);
    EXPECT_FALSE(Midi().IsNoteOn(index, 0));
    EXPECT_EQ(Midi().GetControlValue(index, 0), 0);
  }
}

TEST_F(MidiManagerTest, HostileWordsAreDroppedBeforeTheyReachTheTables) {
  int calls = 0;
  Midi().NoteOnCallback = Core::CallBack<MidiMessage>([&](MidiMessage) { ++calls; });
  Midi().ControlChangeCallback = Core::CallBack<MidiMessage>([&](MidiMessage) { ++calls; });
  // Each word breaks one of two rules: the status byte needs its top bit set, and both data bytes
  // must stay below 128. These words go in whole, through the overload of Enqueue that takes a
  // packed word.
  const std::uint64_t hostile[] = {
      MidiInputQueue::Pack(1, 0x90, 200, 100),  // note 200
      MidiInputQueue::Pack(1, 0x90, 255, 255),
      MidiInputQueue::Pack(1, 0xB0, 128, 5),    // controller 128
      MidiInputQueue::Pack(1, 0x80, 0xFF, 0),
      MidiInputQueue::Pack(1, 0x3C, 60, 100),   // a data byte where the status should be
      MidiInputQueue::Pack(1, 0x90, 60, 0x80),  // velocity 128
  };
  for (auto word : hostile) MidiInputQueue::Enqueue(word);
  Queue(0x90, 61, 10);
  MidiManager::Update();
  // The one call comes from the valid note 61 queued last, which also shows that dropped words do
  // not stop the drain. The empty note-off list accounts for the 0x80 word, which neither callback
  // would have counted.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Midi().GetAllNotesHolding(0), std::vector<std::uint8_t>{61});
  EXPECT_EQ(Midi().GetAllNotesOff(0).size(), 0u);
}

TEST_F(MidiManagerTest, DrainIsBoundedPerFrameAndTheRestFollowsNextFrame) {
  const std::size_t words = MidiManager::MaxWordsPerDrain + 100;
  // The remainder keeps the data byte within 0 to 127; a larger one would be dropped and spoil the
  // count. With velocity 1 each word adds exactly one note-on message, so the size of the list
  // equals the number of words drained.
  for (std::size_t i = 0; i < words; ++i) Queue(0x90, static_cast<std::uint8_t>(i % 128), 1);
  MidiManager::Update();
  EXPECT_EQ(Midi().GetAllNotesOn(0).size(), MidiManager::MaxWordsPerDrain);
  EXPECT_EQ(MidiInputQueue::Pending(), 100u);
  MidiManager::Update();
  EXPECT_EQ(Midi().GetAllNotesOn(0).size(), 100u);
  EXPECT_EQ(MidiInputQueue::Pending(), 0u);
}

TEST_F(MidiManagerTest, CallbacksSeeEachKindOnce) {
  std::vector<std::string> seen;
  auto record = [&](const char* kind) {
    // The inner callback outlives the call of record, so it copies kind, a parameter that is gone
    // by then. It refers to seen, which lives until the test ends.
    return Core::CallBack<MidiMessage>([&seen, kind](MidiMessage m) { seen.push_back(kind + std::to_string(m.DataByte1)); });
  };
  Midi().NoteOnCallback = record("on");
  Midi().NoteOffCallback = record("off");
  Midi().ControlChangeCallback = record("cc");
  Midi().PitchBendCallback = record("bend");
  Queue(0x90, 1, 1);
  Queue(0x90, 2, 0);
  Queue(0x80, 3, 9);
  Queue(0xB0, 4, 9);
  Queue(0xE0, 5, 9);
  MidiManager::Update();
  // The list also fixes the order: callbacks run in the order of the queue, not grouped by kind.
  // The second word, a note-on with velocity 0, reaches only the note-off callback.
  EXPECT_EQ(seen, (std::vector<std::string>{"on1", "off2", "off3", "cc4", "bend5"}));
}

TEST_F(MidiManagerTest, NoteFrequencyConversionsRoundTripAndClamp) {
  EXPECT_NEAR(MidiManager::NoteToFrequency(69), 440.0f, 1e-3f);
  // Note 60 lies nine semitones below 69, so its frequency is 440 * 2^(-9/12), about 261.63 Hz.
  EXPECT_NEAR(MidiManager::NoteToFrequency(60), 261.63f, 0.01f);
  for (int note = 0; note < 128; ++note)
    EXPECT_EQ(MidiManager::FrequencyToNote(MidiManager::NoteToFrequency(static_cast<float>(note))), note) << note;
  struct Case {
    float frequency;
    int note;
  };
  const float nan = std::nanf("");
  // 450 Hz lies about 0.39 semitones above note 69 and rounds back to it. 4 Hz would be about note
  // -12 and 20000 Hz about note 135, so they clamp to 0 and 127. Zero, negative and NaN input,
  // which have no usable logarithm, give 0.
  for (const Case c : {Case{440, 69}, Case{450, 69}, Case{8.175799f, 0}, Case{4, 0}, Case{0, 0}, Case{-100, 0},
                       Case{nan, 0}, Case{20000, 127}, Case{1e30f, 127}, Case{INFINITY, 127}})
    EXPECT_EQ(MidiManager::FrequencyToNote(c.frequency), c.note) << c.frequency;
}

}  // namespace
