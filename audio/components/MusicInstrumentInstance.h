// The playing side of an active instrument: plays the notes of its MIDI channel on the instrument rack's sources.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tonalis {
class MusicInstrument;
}

namespace Tonalis::Components {

// One voice of a sustained instrument: its own source and the note it plays or last played.
struct MidiVoice {
  Engine::Handle<Engine::AudioSource> AudioSource;  // the voice's source on the rack object
  std::uint8_t Note = 0;                            // 0; the note it plays or last played
  int fade = 0;                                     // 0; the routine of its attack or release
};

// Every update phase it plays the messages of its channel from the last drain (MidiManager, drained in
// the late phase: a message sounds in the frame after it was drained, and each is seen once). One-shot:
// each note-on, newest first, plays a sample drawn from the note's samples once on the shared source at
// the note's pitch and the velocity curve's volume. Sustained: note-offs first release the voices of
// their note (a fade over Release ms, or at once); then note-ons, newest first, take the first voice that
// is not playing (one fading out still plays) and the rest of the frame's note-ons are dropped, no voice
// is stolen. A note without samples is ignored. Destroying the component destroys its sources.
class MusicInstrumentInstance : public Engine::Component {
 public:
  // One source for a one-shot instrument, MaxPolyphonicVoices voices for a sustained one, on this object.
  void Init(std::shared_ptr<MusicInstrument> instrument, std::uint8_t channel);

  std::uint8_t Channel() const { return _channel; }
  const std::vector<MidiVoice>& Voices() const { return _voices; }
  Engine::AudioSource* Source() const { return _source.Get(); }

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void PlayOneShots(const MusicInstrument& instrument);
  void PlaySustained(const MusicInstrument& instrument, bool loop);
  void Fade(MidiVoice& voice, Engine::Routine routine);

  std::uint8_t _channel = 1;                   // 1; the MIDI channel it plays
  std::weak_ptr<MusicInstrument> _instrument;  // none; the asset, owned by the loader
  std::vector<MidiVoice> _voices;              // empty; voices of a sustained instrument
  Engine::Handle<Engine::AudioSource> _source; // none; the source of a one-shot instrument
};

}  // namespace Tonalis::Components
