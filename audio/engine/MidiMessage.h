// One received MIDI message: device, status and data bytes, decoded from the input's packed word.
#pragma once

#include <cstdint>

namespace Tonalis {

// Status codes of the messages the middleware acts on.
enum class MidiStatus : std::uint8_t { NoteOff = 8, NoteOn = 9, ControlChange = 11, PitchBend = 14 };

struct MidiMessage {
  std::uint32_t Device = 0;     // 0; the input device
  std::uint8_t StatusByte = 0;  // 0; status code in the high nibble, channel - 1 in the low
  std::uint8_t DataByte1 = 0;   // 0; note or controller number
  std::uint8_t DataByte2 = 0;   // 0; velocity, controller value or pitch-bend high part

  // Bits 0-31 device, 32-39 status, 40-47 data byte 1, 48-55 data byte 2; bits 56-63 are ignored.
  static MidiMessage FromWord(std::uint64_t word) {
    return {static_cast<std::uint32_t>(word), static_cast<std::uint8_t>(word >> 32), static_cast<std::uint8_t>(word >> 40),
            static_cast<std::uint8_t>(word >> 48)};
  }

  int Channel() const { return (StatusByte & 0x0F) + 1; }  // 1 to 16
  int StatusCode() const { return StatusByte >> 4; }
  // -8192 to 8191, 0 at rest.
  int PitchBendValue() const { return ((DataByte2 << 7) | DataByte1) - 8192; }
  // A status byte has its top bit set and data bytes do not; anything else is not a MIDI message.
  bool IsWellFormed() const { return (StatusByte & 0x80) != 0 && DataByte1 < 128 && DataByte2 < 128; }
};

}  // namespace Tonalis
