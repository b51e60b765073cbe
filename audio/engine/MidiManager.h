// The MIDI input's state: the drain of queued messages once a frame, the sixteen channels' notes, controllers and pitch bend.
#pragma once

#include "audio/engine/MidiMessage.h"
#include "core/CallBack.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Tonalis::Midi {

// Channel arguments: 0 for all channels (the union of every channel's messages), 1 to 16 a MIDI channel;
// notes and controllers 0 to 127. Arguments outside those ranges give the neutral answer (0, false,
// none, empty). The channel state lives for the process: a note whose note-off never comes stays held.
// Main thread only.
class MidiManager {
 public:
  // Words taken in one drain at most: a flooding input is spread over frames instead of stalling one.
  static constexpr std::size_t MaxWordsPerDrain = 1024;
  static constexpr std::uint8_t NoNote = 255;  // the lowest/highest held note when none is held

  struct MidiChannelData {
    std::array<std::uint8_t, 128> NoteValues{};      // zeros; velocity of each held note, 0 when not held
    std::array<std::uint8_t, 128> ControlChanges{};  // zeros; last value of each controller
    std::optional<MidiMessage> PitchBendData;        // none; the last pitch-bend message
  };

  // The manager, made on first use.
  static MidiManager& Instance();

  // The drain (called once per late frame): empties the message lists, then takes words from the input
  // until it answers 0 or MaxWordsPerDrain were taken. Note on (velocity above 0), note off (or note on
  // with velocity 0), pitch bend and control change update channel 0 and the message's channel and run
  // their callback; every message then goes to the middleware's MIDI console. A word whose bytes are
  // not a MIDI message (status without its top bit, data bytes above 127) is dropped.
  static void Update();

  std::uint8_t GetNoteVelocity(int note, int channel = 0) const;
  bool IsNoteHolding(int note, int channel = 0) const;
  std::uint8_t GetLowestNoteHolding(int channel = 0) const;
  std::uint8_t GetHighestNoteHolding(int channel = 0) const;
  std::vector<std::uint8_t> GetAllNotesHolding(int channel = 0) const;  // ascending
  // Whether the last drain brought a note-on (note-off) of `note` on the channel (any for 0).
  bool IsNoteOn(int note, int channel = 0) const;
  bool IsNoteOff(int note, int channel = 0) const;
  // Channel 0: the newest message of the last drain; another channel: its oldest one there.
  std::optional<MidiMessage> GetNoteOn(int channel = 0) const;
  std::optional<MidiMessage> GetNoteOff(int channel = 0) const;
  // The last drain's messages, newest first, of the channel (all for 0).
  std::vector<MidiMessage> GetAllNotesOn(int channel = 0) const;
  std::vector<MidiMessage> GetAllNotesOff(int channel = 0) const;
  std::uint8_t GetControlValue(int controller, int channel = 0) const;
  int GetPitchBend(int channel = 0) const;  // 0 before any

  // 8.175799 x 2^(note / 12).
  static float NoteToFrequency(float note);
  // The whole part of 12 log2(frequency / 8.175799), clamped to 0..127 (0 for a frequency that is not
  // above 0 or not a number).
  static std::uint8_t FrequencyToNote(float frequency);

  Core::CallBack<MidiMessage> NoteOnCallback;         // none; after each note-on is recorded
  Core::CallBack<MidiMessage> NoteOffCallback;        // none; after each note-off
  Core::CallBack<MidiMessage> ControlChangeCallback;  // none; after each control change
  Core::CallBack<MidiMessage> PitchBendCallback;      // none; after each pitch bend

  // Forgets every channel, message and callback (the tests' process reset).
  static void ResetForTests();

 private:
  void Drain();
  const MidiChannelData* ChannelData(int channel) const;
  std::optional<MidiMessage> FirstOf(const std::vector<MidiMessage>& stack, int channel) const;
  std::vector<MidiMessage> AllOf(const std::vector<MidiMessage>& stack, int channel) const;
  bool Contains(const std::vector<MidiMessage>& stack, int note, int channel) const;

  std::array<MidiChannelData, 17> _midiChannels;  // entry 0 all channels, 1-16 the MIDI channels
  std::vector<MidiMessage> _noteOnEvents;         // empty; last drain's note-ons, newest at the back
  std::vector<MidiMessage> _noteOffEvents;        // empty; last drain's note-offs, newest at the back
};

}  // namespace Tonalis::Midi

namespace Tonalis {
// The middleware's own code (the global emitter's pass) names the manager from its outer namespace.
using Midi::MidiManager;
}  // namespace Tonalis
