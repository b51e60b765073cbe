// Parameters and their per-object states: values, slews and the mappings they drive.
#include "audio/engine/AudioParameter.h"

#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/LiveList.h"
#include "audio/engine/ParameterMapping.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Three decimals, independent of the C locale.
std::string Decimals3(float value) {
  // Rounds to whole thousandths first, with halves away from zero: -0.0625 becomes -63.
  const double rounded = std::round(static_cast<double>(value) * 1000);
  const long long whole = static_cast<long long>(rounded);
  const long long magnitude = whole < 0 ? -whole : whole;
  std::string text = std::to_string(magnitude / 1000) + ".";
  std::string fraction = std::to_string(magnitude % 1000);
  // Pads the fraction to three digits; without it 63 thousandths would read as ".63" and not
  // ".063".
  text += std::string(3 - fraction.size(), '0') + fraction;
  // The sign comes from the rounded number because the whole part can be 0: -63 gives "-0.063",
  // while -0.0001 rounds to 0 and gives "0.000".
  return (whole < 0 ? "-" : "") + text;
}

}  // namespace

namespace Tonalis::Configs {

using Tools::TnEngineHelper;

// Finds the object's state for this parameter by searching its components, so one object can hold
// states of several parameters. A missing state is added and starts at DefaultValue. Returns null
// for a null or destroyed object, which callers must handle.
AudioParameterInstance* AudioParameter::GetOrAddParameterInstance(Engine::SceneObject* affected) {
  if (affected == nullptr || affected->IsDestroyed()) return nullptr;
  for (auto* state : affected->GetComponents<AudioParameterInstance>())
    if (state->Parameter.lock().get() == this) return state;
  auto* state = affected->AddComponent<AudioParameterInstance>();
  // shared_from_this needs this parameter to be owned by a shared_ptr.
  state->Init(std::static_pointer_cast<AudioParameter>(shared_from_this()));
  return state;
}

void AudioParameter::SetValue(float value, Engine::SceneObject* affected) {
  if (auto* state = GetOrAddParameterInstance(affected)) state->SetParameterValue(value);
}

void AudioParameter::SetValueGlobal(float value) {
  // Reaches only states that already exist; an object that gets its state later starts at
  // DefaultValue, not at this value.
  for (auto* state : detail::Live(_activeInstances)) state->SetParameterValue(value);
}

float AudioParameter::GetValue(Engine::SceneObject* affected) {
  auto* state = GetOrAddParameterInstance(affected);
  // Without a usable object the default is returned and nothing is logged.
  if (state == nullptr) return DefaultValue;
  TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::Parameter,
                                  Tools::AudioAction::GetValue, Tools::AudioTriggerSource::Code, Name(), state->Owner(),
                                  Decimals3(state->CurrentValue()));
  return state->CurrentValue();
}

void AudioParameter::RegisterMapping(ParameterMapping* mapping, Engine::SceneObject* affected) {
  // The state keeps a bare pointer, so a mapping must be unregistered before it is destroyed.
  // Registering does not apply the present value, and registering twice makes the mapping run
  // twice per change.
  if (auto* state = GetOrAddParameterInstance(affected)) state->ParameterMappings.push_back(mapping);
}

void AudioParameter::UnRegisterMapping(ParameterMapping* mapping, Engine::SceneObject* affected) {
  if (affected == nullptr || affected->IsDestroyed()) return;
  // Looks only at existing states, so unregistering never creates one. One entry is erased per
  // call, which balances one registration.
  for (auto* state : affected->GetComponents<AudioParameterInstance>()) {
    if (state->Parameter.lock().get() != this) continue;
    auto& list = state->ParameterMappings;
    auto found = std::find(list.begin(), list.end(), mapping);
    if (found != list.end()) list.erase(found);
  }
}

void AudioParameter::AddInstance(AudioParameterInstance* instance) {
  if (instance == nullptr) return;
  _activeInstances.emplace_back(instance);
  EmitterManager::AddParameterInstance(instance);
}

void AudioParameter::RemoveInstance(AudioParameterInstance* instance) {
  detail::Remove(_activeInstances, instance);
  EmitterManager::RemoveParameterInstance(instance);
}

// Empties the list without destroying states. A state still on an object is found by SetValue but
// no longer reached by SetValueGlobal.
void AudioParameter::Init() { _activeInstances.clear(); }

void AudioParameter::Dispose() { detail::DestroyAll(_activeInstances); }

void AudioParameter::CleanUp() {
  // These checks only log; the fields keep their values, so later code must cope with a reversed
  // range.
  if (MinValue >= MaxValue) Engine::LogConsole::LogError("Min Value in AudioParameter " + Name() + " >= Max Value!");
  if (DefaultValue < MinValue || DefaultValue > MaxValue)
    Engine::LogConsole::LogError("Default Value in AudioParameter " + Name() + " out of range!");
}

void AudioParameter::Deserialize(const Engine::SerializedFields& fields) {
  MinValue = fields.GetFloat("MinValue", MinValue);
  MaxValue = fields.GetFloat("MaxValue", MaxValue);
  Slew = fields.GetBool("Slew", Slew);
  SlewRate = fields.GetFloat("SlewRate", SlewRate);
  DefaultValue = fields.GetFloat("DefaultValue", DefaultValue);
}

}  // namespace Tonalis::Configs

namespace Tonalis {

void AudioParameterInstance::Init(const std::shared_ptr<Configs::AudioParameter>& parameter) {
  Parameter = parameter;
  if (!parameter) return;
  // Both values start equal so that a new state has no gap to slew across. Mappings are not called
  // here.
  _targetSetValue = _currentValue = parameter->DefaultValue;
  parameter->AddInstance(this);
}

std::string AudioParameterInstance::ParameterName() const {
  auto parameter = Parameter.lock();
  return parameter ? parameter->Name() : std::string();
}

void AudioParameterInstance::SetParameterValue(float value) {
  // Compares with the requested value, not the current one, so repeating a request during a slew
  // changes nothing.
  if (value == _targetSetValue) return;
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::Parameter,
                                         Tools::AudioAction::SetValue, Tools::AudioTriggerSource::Code, ParameterName(),
                                         Owner(), Decimals3(value));
  // Must be set before SlewValue, which measures the remaining gap from it.
  _targetSetValue = value;
  SlewValue(value);
}

void AudioParameterInstance::SlewValue(float current) {
  auto parameter = Parameter.lock();
  if (!parameter) return;
  // std::clamp requires low <= high; the inner max ensures that when MaxValue is below MinValue,
  // and every input then gives MinValue.
  float value = std::clamp(current, parameter->MinValue, std::max(parameter->MinValue, parameter->MaxValue));
  if (parameter->Slew) {
    value = _targetSetValue;
    const float gap = _targetSetValue - _currentValue;
    // A rate of 0 or below cannot move the value: it lands on the set value at once.
    if (parameter->SlewRate > 0 && std::fabs(gap) > parameter->SlewRate * 0.01f) {
      _isSlewing = true;
      value = _currentValue + (gap > 0 ? 1.0f : -1.0f) * parameter->SlewRate * Engine::Time::FixedDeltaTime();
    } else {
      _isSlewing = false;
    }
  } else {
    _isSlewing = false;
  }
  _currentValue = value;
  ApplyToMappings();
}

void AudioParameterInstance::UpdateSlewValues() {
  // Each call advances by one FixedDeltaTime, so it has to run once per fixed step for SlewRate to
  // mean units per second.
  if (_isSlewing) SlewValue(_currentValue);
}

void AudioParameterInstance::ApplyToMappings() {
  const auto mappings = ParameterMappings;  // a setter may register or remove mappings
  // Because the loop runs over the copy, a mapping added by a setter waits for the next change,
  // and one removed is still called this time.
  for (auto* mapping : mappings)
    if (mapping != nullptr) mapping->ApplyParameterChange(_currentValue, Owner());
}

void AudioParameterInstance::OnDestroy() {
  // The parameter is held weakly and may be gone first. RemoveInstance clears both lists; without
  // the parameter only the EmitterManager entry is left to remove.
  if (auto parameter = Parameter.lock()) parameter->RemoveInstance(this);
  else EmitterManager::RemoveParameterInstance(this);
}

}  // namespace Tonalis
