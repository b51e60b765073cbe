// Sampled instruments played from MIDI input: the settings asset as the loader handles it.
#pragma once

#include "platform/engine/SettingsAsset.h"

#include <cstdint>

namespace Tonalis {

// Placeholder message of the MIDI input: the packed word as dequeued.
struct MidiMessage {
  std::uint64_t word = 0;  // 0; the packed message
};

class MusicInstrument : public Engine::SettingsAsset {
 public:
  // Prepares the instrument for a MIDI channel; releases it again.
  virtual void Init(std::uint8_t channel) { (void)channel; }
  virtual void Dispose() {}
};

}  // namespace Tonalis
