// The MIDI input's drain and the queries on the channels and the last drain's messages.
#include "audio/engine/MidiManager.h"

#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/MidiInputQueue.h"

#include <cmath>
#include <memory>

namespace Tonalis::Midi {
namespace {

// Turns the queued MIDI words into per-channel state and two lists of note events, then answers
// queries from both. Update drains the queue through one lazily built instance, and each
// well-formed message of a handled kind is stored, reported to its callback and sent to the
// console. Held notes, controller values and pitch bend last from drain to drain, while the
// note-on and note-off lists describe the latest drain only. In the queries, channel 0 stands for
// all channels and 1 to 16 for a single one.
std::unique_ptr<MidiManager>& instance() {
  static std::unique_ptr<MidiManager> manager;
  return manager;
}

bool ValidChannel(int channel) { return channel >= 0 && channel <= 16; }
bool ValidIndex(int index) { return index >= 0 && index < 128; }
bool OnChannel(const MidiMessage& message, int channel) { return channel == 0 || message.Channel() == channel; }

}  // namespace

MidiManager& MidiManager::Instance() {
  auto& manager = instance();
  if (!manager) manager = std::make_unique<MidiManager>();
  return *manager;
}

void MidiManager::Update() { Instance().Drain(); }

void MidiManager::Drain() {
  // Only the event lists restart here; the held velocities stay. A note pressed and released
  // within one drain therefore answers true to both IsNoteOn and IsNoteOff, but false to
  // IsNoteHolding.
  _noteOnEvents.clear();
  _noteOffEvents.clear();
  // The cap bounds the work of one call even if messages keep arriving. Malformed words count
  // towards it too, and a zero word ends the drain early.
  for (std::size_t taken = 0; taken < MaxWordsPerDrain; ++taken) {
    const std::uint64_t word = Engine::MidiInputQueue::Dequeue();
    if (word == 0) break;
    const MidiMessage message = MidiMessage::FromWord(word);
    // This test must come before the stores below: it keeps DataByte1 under 128, and that byte
    // indexes the note and controller tables.
    if (!message.IsWellFormed()) continue;
    // Each message is written twice, to slot 0 for all channels and to its own slot. Status 0x92
    // with data 60 and 100 is code 9 on channel 3, so note 60 gets velocity 100 in slots 0 and 3.
    // Slot 0 holds the latest write from any channel.
    MidiChannelData& all = _midiChannels[0];
    MidiChannelData& own = _midiChannels[static_cast<std::size_t>(message.Channel())];
    const int code = message.StatusCode();
    // A note-on with velocity 0 is a release in MIDI, so it fails this test and falls to the
    // note-off branch below.
    if (code == 9 && message.DataByte2 > 0) {
      _noteOnEvents.push_back(message);
      all.NoteValues[message.DataByte1] = own.NoteValues[message.DataByte1] = message.DataByte2;
      // Callbacks run after the state is stored, so a handler that queries the manager already
      // sees this message.
      if (NoteOnCallback) NoteOnCallback(message);
    } else if (code == 8 || code == 9) {
      _noteOffEvents.push_back(message);
      all.NoteValues[message.DataByte1] = own.NoteValues[message.DataByte1] = 0;
      if (NoteOffCallback) NoteOffCallback(message);
    } else if (code == 14) {
      all.PitchBendData = own.PitchBendData = message;
      if (PitchBendCallback) PitchBendCallback(message);
    } else if (code == 11) {
      all.ControlChanges[message.DataByte1] = own.ControlChanges[message.DataByte1] = message.DataByte2;
      if (ControlChangeCallback) ControlChangeCallback(message);
    }
    Tools::TnEngineHelper::OutputToMidiConsole(message);
  }
}

const MidiManager::MidiChannelData* MidiManager::ChannelData(int channel) const {
  return ValidChannel(channel) ? &_midiChannels[static_cast<std::size_t>(channel)] : nullptr;
}

// An invalid channel or note reads as 0, the same as a released note, so callers need no range
// check of their own.
std::uint8_t MidiManager::GetNoteVelocity(int note, int channel) const {
  const MidiChannelData* data = ChannelData(channel);
  return data != nullptr && ValidIndex(note) ? data->NoteValues[static_cast<std::size_t>(note)] : 0;
}

bool MidiManager::IsNoteHolding(int note, int channel) const { return GetNoteVelocity(note, channel) > 0; }

std::uint8_t MidiManager::GetLowestNoteHolding(int channel) const {
  const MidiChannelData* data = ChannelData(channel);
  if (data != nullptr)
    for (int note = 0; note < 128; ++note)
      if (data->NoteValues[static_cast<std::size_t>(note)] > 0) return static_cast<std::uint8_t>(note);
  return NoNote;
}

std::uint8_t MidiManager::GetHighestNoteHolding(int channel) const {
  const MidiChannelData* data = ChannelData(channel);
  if (data != nullptr)
    for (int note = 127; note >= 0; --note)
      if (data->NoteValues[static_cast<std::size_t>(note)] > 0) return static_cast<std::uint8_t>(note);
  return NoNote;
}

std::vector<std::uint8_t> MidiManager::GetAllNotesHolding(int channel) const {
  std::vector<std::uint8_t> held;
  if (const MidiChannelData* data = ChannelData(channel))
    for (int note = 0; note < 128; ++note)
      if (data->NoteValues[static_cast<std::size_t>(note)] > 0) held.push_back(static_cast<std::uint8_t>(note));
  return held;
}

bool MidiManager::Contains(const std::vector<MidiMessage>& stack, int note, int channel) const {
  if (!ValidChannel(channel) || !ValidIndex(note)) return false;
  for (const auto& message : stack)
    if (message.DataByte1 == note && OnChannel(message, channel)) return true;
  return false;
}

bool MidiManager::IsNoteOn(int note, int channel) const { return Contains(_noteOnEvents, note, channel); }
bool MidiManager::IsNoteOff(int note, int channel) const { return Contains(_noteOffEvents, note, channel); }

std::optional<MidiMessage> MidiManager::FirstOf(const std::vector<MidiMessage>& stack, int channel) const {
  if (!ValidChannel(channel) || stack.empty()) return std::nullopt;
  // Channel 0 gives the newest message of the drain, whereas a single channel gives its earliest
  // one.
  if (channel == 0) return stack.back();
  for (const auto& message : stack)
    if (message.Channel() == channel) return message;
  return std::nullopt;
}

std::optional<MidiMessage> MidiManager::GetNoteOn(int channel) const { return FirstOf(_noteOnEvents, channel); }
std::optional<MidiMessage> MidiManager::GetNoteOff(int channel) const { return FirstOf(_noteOffEvents, channel); }

std::vector<MidiMessage> MidiManager::AllOf(const std::vector<MidiMessage>& stack, int channel) const {
  std::vector<MidiMessage> found;
  if (!ValidChannel(channel)) return found;
  // Walks backwards, so the newest message comes first in the result.
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (OnChannel(*it, channel)) found.push_back(*it);
  return found;
}

std::vector<MidiMessage> MidiManager::GetAllNotesOn(int channel) const { return AllOf(_noteOnEvents, channel); }
std::vector<MidiMessage> MidiManager::GetAllNotesOff(int channel) const { return AllOf(_noteOffEvents, channel); }

std::uint8_t MidiManager::GetControlValue(int controller, int channel) const {
  const MidiChannelData* data = ChannelData(channel);
  return data != nullptr && ValidIndex(controller) ? data->ControlChanges[static_cast<std::size_t>(controller)] : 0;
}

int MidiManager::GetPitchBend(int channel) const {
  const MidiChannelData* data = ChannelData(channel);
  // Reads 0, the rest position, until a first bend arrives. Data bytes 0 and 96 give 96 * 128 -
  // 8192 = 4096, half of the upward range.
  return data != nullptr && data->PitchBendData ? data->PitchBendData->PitchBendValue() : 0;
}

namespace {
constexpr double NoteZeroHz = 8.175799;  // the frequency of MIDI note 0
}

// Every 12 notes double the frequency, and fractions are allowed: 69 gives about 440 Hz and 81
// about 880 Hz.
float MidiManager::NoteToFrequency(float note) { return static_cast<float>(NoteZeroHz * std::pow(2.0, note / 12.0)); }

std::uint8_t MidiManager::FrequencyToNote(float frequency) {
  // Written as a negated comparison so that NaN is turned away along with zero and negative input,
  // before the logarithm.
  if (!(frequency > 0)) return 0;
  // A millionth of a semitone of slack: the rounded constant puts 440 Hz a hair below note 69.
  const double note = 12 * std::log2(frequency / NoteZeroHz) + 1e-6;
  if (!(note > 0)) return 0;
  if (note >= 127) return 127;
  // The cast drops the fraction, so a frequency between two notes gives the lower: 460 Hz lies
  // near 69.77 and returns 69. The two checks above keep the value within what the cast can hold.
  return static_cast<std::uint8_t>(note);
}

// Destroys the manager, which leaves references taken from Instance() dangling; the next
// Instance() call builds a new one.
void MidiManager::ResetForTests() { instance().reset(); }

}  // namespace Tonalis::Midi
