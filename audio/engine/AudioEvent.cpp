// Playable configurations: their shared fields.
#include "audio/engine/AudioEvent.h"

#include "audio/engine/ConfigFields.h"

namespace Tonalis::Configs {

// Turns configuration JSON into mixer controls and the fields shared by playable nodes.
// AudioEvent::Deserialize reads the single values first, then rebuilds its two lists, calling this
// method for each ControlData entry. Where a fallback is passed, it is the value the field already
// holds, so defaults live in the declarations alone.
MixerControlData MixerControlData::FromJson(const nlohmann::json& object) {
  MixerControlData data;
  data.paramName = detail::TextAt(object, "paramName");
  data.paramType = detail::EnumAt(object, "paramType", data.paramType);
  data.value = detail::FloatAt(object, "value", data.value);
  data.fadeTime = detail::FloatAt(object, "fadeTime", data.fadeTime);
  return data;
}

// Starts nothing and drops the callback without calling it, so code that waits for the end needs
// an override.
std::string AudioEvent::Play(Engine::SceneObject*, float, EndCallback) { return {}; }

void AudioEvent::Deserialize(const Engine::SerializedFields& fields) {
  IndependentEvent = fields.GetBool("IndependentEvent", IndependentEvent);
  OverrideControls = fields.GetBool("OverrideControls", OverrideControls);
  Volume = fields.GetFloat("Volume", Volume);
  Pitch = fields.GetFloat("Pitch", Pitch);
  Pan = fields.GetFloat("Pan", Pan);
  LowPassFilter = fields.GetBool("LowPassFilter", LowPassFilter);
  LowPassResonance = fields.GetFloat("LowPassResonance", LowPassResonance);
  UseCustomCurve = fields.GetBool("UseCustomCurve", UseCustomCurve);
  // Unlike its neighbours this passes no fallback: a curve set beforehand is overwritten with
  // whatever the helper returns.
  LowPassCurve = detail::CurveAt(fields.Json(), "LowPassCurve");
  LowPassCutoff = fields.GetFloat("LowPassCutoff", LowPassCutoff);
  HighPassFilter = fields.GetBool("HighPassFilter", HighPassFilter);
  HighPassResonance = fields.GetFloat("HighPassResonance", HighPassResonance);
  HighPassCutoff = fields.GetFloat("HighPassCutoff", HighPassCutoff);
  SubMixer = fields.GetBool("SubMixer", SubMixer);
  AudioMixer = fields.GetString("AudioMixer", AudioMixer);
  FadeInTime = fields.GetFloat("FadeInTime", FadeInTime);
  FadeOutTime = fields.GetFloat("FadeOutTime", FadeOutTime);
  EnableMixerControll = fields.GetBool("EnableMixerControll", EnableMixerControll);
  // Emptied first, so a second read replaces the entries instead of appending; a field that is not
  // an array leaves the list empty.
  ControlData.clear();
  const auto& controls = fields.GetJson("ControlData");
  if (controls.is_array())
    for (const auto& control : controls) ControlData.push_back(MixerControlData::FromJson(control));
  Mappings.clear();
  const auto& mappings = fields.GetJson("Mappings");
  if (mappings.is_array())
    for (const auto& mapping : mappings) Mappings.push_back(ParameterMapping::FromJson(mapping));
}

}  // namespace Tonalis::Configs
