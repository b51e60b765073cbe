// Sampled instruments: the note table, activation on the instrument rack and the asset's fields.
#include "audio/engine/MusicInstrument.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/components/MusicInstrumentInstance.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace Tonalis {
namespace {

// Turns an instrument's keyboard mappings into a table with one entry per MIDI note and ties a
// playing component to it. Deserialize fills KeyboardMappings from the asset's fields; Init
// expands them into _keyMappings, loads the samples and adds the component to the rack; GetClip
// then reads the table by note number. A change to KeyboardMappings, including one made through
// GetMappingByCenterNote, reaches GetClip only once Init runs again. Dispose unloads the samples
// and destroys the component but leaves the table filled.
constexpr int NoteCount = 128;

// Registered with the settings types while the program links instruments (the loader reaches them).
[[maybe_unused]] const bool registered = [] {
  Engine::SettingsAsset::RegisterType<MusicInstrument>(MusicInstrument::TypeName);
  return true;
}();

void LoadSamples(const KeyboardMapping& mapping) {
  for (const auto& sample : mapping.Samples)
    if (sample != nullptr) sample->LoadAudioData();
}

}  // namespace

void MusicInstrument::Init(std::uint8_t channel) {
  // Emptied first, so a note that no mapping serves any more does not keep its samples from an
  // earlier Init.
  _keyMappings = {};
  for (const auto& mapping : KeyboardMappings) {
    LoadSamples(mapping);
    // Pitch doubles every 12 semitones: with CenterNote 60, note 72 gets 2^(12/12) = 2 and note 48
    // gets 0.5. Equal bounds fill nothing.
    if (mapping.MultiNote) {
      // Notes above 127 lie outside the table: a range reaching past it is cut there.
      for (int note = mapping.LowestNote; note < mapping.HighestNote && note < NoteCount; ++note)
        _keyMappings[static_cast<std::size_t>(note)] = {mapping.Samples,
                                                        static_cast<float>(std::pow(2.0, (note - mapping.CenterNote) / 12.0))};
    } else if (mapping.CenterNote < NoteCount) {
      _keyMappings[mapping.CenterNote] = {mapping.Samples, 1.0f};
    }
  }
  // The old component goes before the rack is looked up, so a repeated Init leaves no second one
  // behind, even when it then fails for want of a rack.
  if (auto* previous = _instrument.Get()) Engine::SceneObject::DestroyNow(previous);
  _instrument = nullptr;
  Engine::SceneObject* rack = Components::GlobalAudioEmitter::InstrumentRack();
  if (rack == nullptr) {
    Engine::LogConsole::LogError("MusicInstrument: no instrument rack (MIDI is off in the start-up settings)");
    return;
  }
  auto* instance = rack->AddComponent<Components::MusicInstrumentInstance>();
  _instrument = Engine::Handle<Components::MusicInstrumentInstance>(instance);
  // shared_from_this needs an owner, so the instrument must already be held by a shared_ptr when
  // Init is called.
  instance->Init(std::static_pointer_cast<MusicInstrument>(shared_from_this()), channel);
}

void MusicInstrument::Dispose() {
  for (const auto& mapping : KeyboardMappings)
    for (const auto& sample : mapping.Samples)
      if (sample != nullptr) sample->UnloadAudioData();
  if (auto* instance = _instrument.Get()) Engine::SceneObject::DestroyNow(instance);
  _instrument = nullptr;
}

// Negative notes also get the shared empty entry. The reference points into the table, so a later
// Init changes what it shows.
const KeyMapping& MusicInstrument::GetClip(int note) const {
  static const KeyMapping none;
  return note >= 0 && note < NoteCount ? _keyMappings[static_cast<std::size_t>(note)] : none;
}

// The reference points into the vector and is invalidated when a later append reallocates it. An
// appended mapping left without samples blanks its note at the next Init, even where an earlier
// range covered it.
KeyboardMapping& MusicInstrument::GetMappingByCenterNote(std::uint8_t centerNote) {
  for (auto& mapping : KeyboardMappings)
    if (mapping.CenterNote == centerNote) return mapping;
  KeyboardMapping added;
  added.CenterNote = centerNote;
  KeyboardMappings.push_back(std::move(added));
  return KeyboardMappings.back();
}

namespace {

// Clamps to the byte range instead of wrapping: -5 gives 0 and 300 gives 255. A fraction such as
// 60.5 is not an integer and gives the fallback.
std::uint8_t Note(const nlohmann::json& object, const char* key, std::uint8_t fallback) {
  if (!object.contains(key) || !object[key].is_number_integer()) return fallback;
  const auto value = object[key].get<long long>();
  return value < 0 ? 0 : value > 255 ? 255 : static_cast<std::uint8_t>(value);
}

float Number(const nlohmann::json& object, const char* key) {
  return object.contains(key) && object[key].is_number() ? object[key].get<float>() : 0.0f;
}

}  // namespace

void MusicInstrument::Deserialize(const Engine::SerializedFields& fields) {
  const auto& type = fields.GetJson("SampleType");
  if (type.is_string()) {
    if (auto parsed = ParseEnum<Configs::InstrumentSampleType>(type.get<std::string>())) SampleType = *parsed;
  } else if (type.is_number_integer() && type.get<int>() >= 0 && type.get<int>() <= 2) {
    SampleType = static_cast<Configs::InstrumentSampleType>(type.get<int>());
  }
  const int voices = fields.GetInt("MaxPolyphonicVoices", MaxPolyphonicVoices);
  // Clamped before the narrowing cast, which would turn 300 into 44.
  MaxPolyphonicVoices = static_cast<std::uint8_t>(voices < 0 ? 0 : voices > 255 ? 255 : voices);
  Attack = fields.GetInt("Attack", Attack);
  Release = fields.GetInt("Release", Release);
  // A missing or empty array keeps the curve already set.
  if (const auto& keys = fields.GetJson("VelocityCurve"); keys.is_array() && !keys.empty()) {
    std::vector<Engine::Keyframe> frames;
    for (const auto& key : keys)
      if (key.is_object())
        frames.push_back({Number(key, "time"), Number(key, "value"), Number(key, "inTangent"), Number(key, "outTangent")});
    VelocityCurve = Engine::AnimationCurve(std::move(frames));
  }
  // Cleared even when the field is absent, so loading again replaces the mappings instead of
  // adding to them.
  KeyboardMappings.clear();
  if (const auto& mappings = fields.GetJson("KeyboardMappings"); mappings.is_array())
    for (const auto& entry : mappings) {
      if (!entry.is_object()) continue;
      KeyboardMapping mapping;
      mapping.MultiNote = entry.contains("MultiNote") && entry["MultiNote"].is_boolean() && entry["MultiNote"].get<bool>();
      mapping.LowestNote = Note(entry, "LowestNote", 0);
      mapping.CenterNote = Note(entry, "CenterNote", 0);
      mapping.HighestNote = Note(entry, "HighestNote", 0);
      // References that do not resolve to an audio clip are left out, so no null entries come from
      // here.
      if (entry.contains("Samples") && entry["Samples"].is_array())
        for (const auto& reference : entry["Samples"])
          if (auto clip = std::dynamic_pointer_cast<Engine::AudioClip>(fields.Resolve(reference)))
            mapping.Samples.push_back(std::move(clip));
      KeyboardMappings.push_back(std::move(mapping));
    }
}

}  // namespace Tonalis
