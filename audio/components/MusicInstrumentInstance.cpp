// The instrument's playing component: one-shot and sustained voices driven by the last MIDI drain.
#include "audio/components/MusicInstrumentInstance.h"

#include "audio/components/SourceVolumeRamp.h"
#include "audio/engine/MidiManager.h"
#include "audio/engine/MusicInstrument.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"

namespace Tonalis::Components {
namespace {

using Configs::InstrumentSampleType;

// A sample drawn uniformly from the note's samples; null when it has none.
std::shared_ptr<Engine::AudioClip> Draw(const KeyMapping& mapping) {
  // Without this return an empty list would still be indexed below. With three clips the draw must
  // give 0, 1 or 2, so the code relies on the upper bound of Range being exclusive.
  if (mapping.NoteClips.empty()) return nullptr;
  const int index = Engine::Random::Range(0, static_cast<int>(mapping.NoteClips.size()));
  return mapping.NoteClips[static_cast<std::size_t>(index)];
}

// The curve is read over 0..1: velocity 127 becomes 1 and velocity 64 about 0.504.
float VelocityVolume(const MusicInstrument& instrument, std::uint8_t velocity) {
  return instrument.VelocityCurve.Evaluate(static_cast<float>(velocity) / 127.0f);
}

}  // namespace

// The members are stored before the null check, so after a null instrument the lock in OnUpdate
// fails and the component stays silent.
void MusicInstrumentInstance::Init(std::shared_ptr<MusicInstrument> instrument, std::uint8_t channel) {
  _channel = channel;
  _instrument = instrument;
  Engine::SceneObject* owner = Owner();
  if (instrument == nullptr || owner == nullptr) return;
  if (instrument->SampleType == InstrumentSampleType::OneShotTrigger) {
    _source = Engine::Handle<Engine::AudioSource>(owner->AddComponent<Engine::AudioSource>());
    return;
  }
  // The whole pool of voices is built here and PlaySustained only reuses it. Since _voices does
  // not grow later, the voice pointers taken there stay valid while they are used.
  _voices.resize(instrument->MaxPolyphonicVoices);
  for (auto& voice : _voices) voice.AudioSource = Engine::Handle<Engine::AudioSource>(owner->AddComponent<Engine::AudioSource>());
}

void MusicInstrumentInstance::OnUpdate() {
  // The lock keeps the instrument alive for the length of this update. Once its owner has let it
  // go, no further messages are played.
  const auto instrument = _instrument.lock();
  if (instrument == nullptr) return;
  switch (instrument->SampleType) {
    case InstrumentSampleType::OneShotTrigger: PlayOneShots(*instrument); break;
    case InstrumentSampleType::SustainSingle: PlaySustained(*instrument, false); break;
    case InstrumentSampleType::SustainLooping: PlaySustained(*instrument, true); break;
  }
}

void MusicInstrumentInstance::PlayOneShots(const MusicInstrument& instrument) {
  Engine::AudioSource* source = _source.Get();
  if (source == nullptr) return;
  for (const MidiMessage& on : Midi::MidiManager::Instance().GetAllNotesOn(_channel)) {
    const KeyMapping& mapping = instrument.GetClip(on.DataByte1);
    auto sample = Draw(mapping);
    if (sample == nullptr) continue;
    source->SetPitch(mapping.Pitch);
    source->PlayOneShot(sample, VelocityVolume(instrument, on.DataByte2));
  }
}

// The previous ramp is stopped first, because two ramps on one source would both write its volume
// at each step. The id is not cleared when a ramp ends by itself, so a nonzero fade does not mean
// that one is still running.
void MusicInstrumentInstance::Fade(MidiVoice& voice, Engine::Routine routine) {
  if (voice.fade != 0) StopRoutine(voice.fade);
  voice.fade = StartRoutine(std::move(routine));
}

void MusicInstrumentInstance::PlaySustained(const MusicInstrument& instrument, bool loop) {
  const Midi::MidiManager& midi = Midi::MidiManager::Instance();
  // Ramps are routines and need an active, enabled component. When it is not live, the branches
  // below set the volume or stop the source directly.
  const bool live = IsActiveAndEnabled();
  // Note-offs go first, so a voice stopped at once here can be taken by a note-on of the same
  // frame. Each voice whose Note matches is released, including one that has already finished,
  // since Note is kept after the sound ends.
  for (const MidiMessage& off : midi.GetAllNotesOff(_channel))
    for (auto& voice : _voices) {
      Engine::AudioSource* source = voice.AudioSource.Get();
      if (source == nullptr || voice.Note != off.DataByte1) continue;
      if (instrument.Release > 0 && live) {
        // Release is in milliseconds, so 250 gives a ramp of 0.25 s. The source still counts as
        // playing until the callback stops it, which keeps the voice from being taken during its
        // release.
        Fade(voice, RampSourceVolume(voice.AudioSource, 0, static_cast<float>(instrument.Release) / 1000.0f,
                                     [](Engine::AudioSource& faded) { faded.Stop(); }));
      } else {
        // An attack ramp may still be running on this voice, and it would go on changing the
        // volume of the stopped source.
        if (voice.fade != 0) StopRoutine(voice.fade);
        voice.fade = 0;
        source->Stop();
      }
    }

  for (const MidiMessage& on : midi.GetAllNotesOn(_channel)) {
    const KeyMapping& mapping = instrument.GetClip(on.DataByte1);
    auto sample = Draw(mapping);
    if (sample == nullptr) continue;  // a note without samples has no sound and takes no voice
    MidiVoice* free = nullptr;
    for (auto& voice : _voices)
      if (auto* source = voice.AudioSource.Get(); source != nullptr && !source->IsPlaying()) {
        free = &voice;
        break;
      }
    if (free == nullptr) break;  // every voice busy: the rest of this frame's note-ons are dropped
    Engine::AudioSource* source = free->AudioSource.Get();
    free->Note = on.DataByte1;
    // A release ramp can still be pending on a voice that is no longer playing, for example after
    // a note-off that came when its sample had already ended. Left running, it would pull down the
    // new note's volume and then stop it.
    if (free->fade != 0) StopRoutine(free->fade);
    free->fade = 0;
    source->SetClip(std::move(sample));
    source->SetPitch(mapping.Pitch);
    source->SetLoop(loop);
    const float volume = VelocityVolume(instrument, on.DataByte2);
    if (instrument.Attack > 0 && live) {
      // The ramp takes its starting volume from the source at its first step, so the source has to
      // be at 0 before that. Otherwise the attack would start from whatever volume the voice's
      // last note left.
      source->SetVolume(0);
      source->Play();
      Fade(*free, RampSourceVolume(free->AudioSource, volume, static_cast<float>(instrument.Attack) / 1000.0f));
    } else {
      // The volume is set for every note because a finished release leaves the source close to
      // silence.
      source->SetVolume(volume);
      source->Play();
    }
  }
}

// The sources are separate components on the same object and would outlive this one if they were
// not destroyed here. A source that is already gone gives null through its handle and is skipped.
void MusicInstrumentInstance::OnDestroy() {
  if (auto* source = _source.Get()) Engine::SceneObject::Destroy(source);
  for (auto& voice : _voices)
    if (auto* source = voice.AudioSource.Get()) Engine::SceneObject::Destroy(source);
  _voices.clear();
}

}  // namespace Tonalis::Components
