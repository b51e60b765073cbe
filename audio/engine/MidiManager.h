// MIDI input as the global emitter drives it: the per-frame update that drains the input, filled by the MIDI support.
#pragma once

namespace Tonalis {

class MidiManager {
 public:
  // Drains the messages queued since the last frame and hands them to the instruments; nothing here.
  static void Update() {}
};

}  // namespace Tonalis
