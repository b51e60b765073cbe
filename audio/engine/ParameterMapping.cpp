// Parameter mappings: registration with the parameter's state, the curve and the setters.
#include "audio/engine/ParameterMapping.h"

#include "audio/engine/AudioEventInstance.h"
#include "audio/engine/AudioParameter.h"
#include "audio/engine/ConfigFields.h"
#include "audio/engine/TnAssetLoader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace Tonalis::Configs {

// Turns the value of an audio parameter into one property of a play. Init looks the parameter up
// by name, registers with it for the given object, picks the setter that fits Target and applies
// the current value at once. ApplyParameterChange maps a value onto the target range and hands it
// to that setter, which forwards it to the play while the handle still resolves. Dispose must get
// the same object as Init, since registration is made per object.
void ParameterMapping::Init(AudioEventInstance* instance, Engine::SceneObject* object) {
  _affectedEventInstance = Engine::Handle<AudioEventInstance>(instance);
  auto parameter = TnAssetLoader::GetAudioParameter(AudioParameterReference.Name);
  _parameter = parameter;
  if (!parameter) return;
  parameter->RegisterMapping(this, object);
  switch (Target) {
    // The lambdas capture this mapping's raw pointer, so a copied mapping would still call the
    // setters of the one it was copied from.
    case TargetType::Volume: _modifyTarget = [this](float v, Engine::SceneObject* o) { SetVolume(v, o); }; break;
    case TargetType::Pan: _modifyTarget = [this](float v, Engine::SceneObject* o) { SetPan(v, o); }; break;
    case TargetType::Pitch: _modifyTarget = [this](float v, Engine::SceneObject* o) { SetPitch(v, o); }; break;
    case TargetType::LowPassFilterCutoff:
      _modifyTarget = [this](float v, Engine::SceneObject* o) { SetLowPassCutoff(v, o); };
      break;
    case TargetType::HighPassFilterCutoff:
      _modifyTarget = [this](float v, Engine::SceneObject* o) { SetHighPassCutoff(v, o); };
      break;
  }
  ApplyParameterChange(parameter->GetValue(object), object);
}

// A parameter that is already gone no longer locks and is skipped. With the setter cleared, a
// later ApplyParameterChange does nothing.
void ParameterMapping::Dispose(Engine::SceneObject* object) {
  if (auto parameter = _parameter.lock()) parameter->UnRegisterMapping(this, object);
  _affectedEventInstance = nullptr;
  _modifyTarget = nullptr;
}

float ParameterMapping::ConvertParameterToTarget(float parameterValue, float minParameterValue, float maxParameterValue,
                                                 float minTargetValue, float maxTargetValue, float curveExponent) {
  // Sorted because std::clamp needs its low bound first, while a mapping may run backwards with
  // its minimum above its maximum.
  const float low = std::min(minParameterValue, maxParameterValue);
  const float high = std::max(minParameterValue, maxParameterValue);
  // Dividing by the unsorted difference keeps t within 0 to 1 in both directions: 25 on a range
  // from 100 to 0 gives (25 - 100) / (0 - 100) = 0.75. Equal bounds would divide by zero.
  const float t = (std::clamp(parameterValue, low, high) - minParameterValue) / (maxParameterValue - minParameterValue);
  // With t = 0.5, exponent 2 and targets 0 to 1 the result is 0.25. The clamp matters here too, as
  // std::pow gives NaN for a negative base with a fractional exponent.
  return minTargetValue + (maxTargetValue - minTargetValue) * std::pow(t, curveExponent);
}

void ParameterMapping::ApplyParameterChange(float value, Engine::SceneObject* object) {
  if (!_modifyTarget) return;
  _modifyTarget(ConvertParameterToTarget(value, MinParameterValue, MaxParameterValue, MinTargetValue, MaxTargetValue,
                                         CurveExponent),
                object);
}

void ParameterMapping::SetVolume(float value, Engine::SceneObject*) {
  if (auto* play = _affectedEventInstance.Get()) play->SetVolume(value);
}
void ParameterMapping::SetPitch(float value, Engine::SceneObject*) {
  if (auto* play = _affectedEventInstance.Get()) play->SetPitch(value);
}
void ParameterMapping::SetPan(float value, Engine::SceneObject*) {
  if (auto* play = _affectedEventInstance.Get()) play->SetPan(value);
}
void ParameterMapping::SetLowPassCutoff(float value, Engine::SceneObject*) {
  if (auto* play = _affectedEventInstance.Get()) play->SetLowPassCutoff(value);
}
void ParameterMapping::SetHighPassCutoff(float value, Engine::SceneObject*) {
  if (auto* play = _affectedEventInstance.Get()) play->SetHighPassCutoff(value);
}

std::shared_ptr<ParameterMapping> ParameterMapping::FromJson(const nlohmann::json& object) {
  auto mapping = std::make_shared<ParameterMapping>();
  if (object.is_object()) {
    if (auto found = object.find("AudioParameterReference"); found != object.end())
      mapping->AudioParameterReference.Name = detail::TextAt(*found, "Name");
  }
  // From here on the member's default is passed along as the fallback value.
  mapping->Target = detail::EnumAt(object, "Target", mapping->Target);
  mapping->CurveExponent = detail::FloatAt(object, "CurveExponent", mapping->CurveExponent);
  mapping->MinTargetValue = detail::FloatAt(object, "MinTargetValue", mapping->MinTargetValue);
  mapping->MaxTargetValue = detail::FloatAt(object, "MaxTargetValue", mapping->MaxTargetValue);
  mapping->MinParameterValue = detail::FloatAt(object, "MinParameterValue", mapping->MinParameterValue);
  mapping->MaxParameterValue = detail::FloatAt(object, "MaxParameterValue", mapping->MaxParameterValue);
  return mapping;
}

}  // namespace Tonalis::Configs
