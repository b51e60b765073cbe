// Sampled instruments played from MIDI input: the settings asset mapping notes to samples and how they sound.
#pragma once

#include "audio/engine/AudioEnums.h"
#include "audio/engine/MidiMessage.h"
#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Object.h"
#include "platform/engine/SettingsAsset.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace Tonalis {

namespace Components {
class MusicInstrumentInstance;
}

// Which samples serve which notes: with MultiNote every note from LowestNote up to (not including)
// HighestNote, pitched from CenterNote; without it CenterNote alone at pitch 1.
struct KeyboardMapping {
  bool MultiNote = false;          // false; one mapping for a range of notes
  std::uint8_t LowestNote = 0;     // 0; first note of the range
  std::uint8_t CenterNote = 0;     // 0; the note the samples sound at pitch 1
  std::uint8_t HighestNote = 0;    // 0; the note after the range
  std::vector<std::shared_ptr<Engine::AudioClip>> Samples;  // empty; drawn from uniformly per note
};

// One note's samples and pitch factor.
struct KeyMapping {
  std::vector<std::shared_ptr<Engine::AudioClip>> NoteClips;  // empty; no sound for this note
  float Pitch = 1;                                           // 1; playback speed factor
};

// A settings asset (type name "MusicInstrument"). Init (activation for a channel) builds the note table,
// loads every sample's audio data and adds the playing component to the instrument rack object; Dispose
// unloads the samples and destroys that component. Main thread.
class MusicInstrument : public Engine::SettingsAsset {
 public:
  static constexpr const char* TypeName = "MusicInstrument";

  Configs::InstrumentSampleType SampleType = Configs::InstrumentSampleType::OneShotTrigger;  // one-shot
  std::uint8_t MaxPolyphonicVoices = 4;  // 4; voices of a sustained instrument
  int Attack = 0;                        // 0 ms; fade-in of a sustained note
  int Release = 100;                     // 100 ms; fade-out of a sustained note at its note-off
  Engine::AnimationCurve VelocityCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);  // velocity / 127 -> volume
  std::vector<KeyboardMapping> KeyboardMappings;  // empty; later mappings win on shared notes
  Engine::Handle<Components::MusicInstrumentInstance> _instrument;  // none; the playing component while active
  std::array<KeyMapping, 128> _keyMappings;  // built by Init; per MIDI note

  // Activation for `channel` (1 to 16) and deactivation.
  virtual void Init(std::uint8_t channel);
  virtual void Dispose();
  // The note's mapping; an empty one for a note above 127.
  const KeyMapping& GetClip(int note) const;
  // The first mapping with that centre note; when there is none an empty one is appended and returned.
  KeyboardMapping& GetMappingByCenterNote(std::uint8_t centerNote);

 protected:
  // Fields: SampleType (name or number), MaxPolyphonicVoices, Attack, Release, VelocityCurve (an array of
  // {"time", "value", "inTangent", "outTangent"} keys), KeyboardMappings (objects with the fields above,
  // Samples as asset references).
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis
