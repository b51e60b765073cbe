// Switch groups and their per-object states.
#include "audio/engine/AudioSwitch.h"

#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/LiveList.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace Tonalis::Configs {

using Tools::AudioAction;
using Tools::AudioObjectType;
using Tools::AudioTriggerSource;
using Tools::Severity;
using Tools::TnEngineHelper;

namespace {

// Holds the value of a switch group separately for each scene object, in AudioSwitchInstance
// components that are added on first use, even by a read. The group checks names against
// SwitchNames and then leaves the change to the instance, which applies the cooldown, remembers a
// refused value as pending and notifies its listener. Instances register with both the group and
// EmitterManager, and must leave both when destroyed. The global value itself is kept by
// AudioManager, and new instances pick it up from there.
bool Allowed(const std::vector<std::string>& names, const std::string& value) {
  return std::find(names.begin(), names.end(), value) != names.end();
}

}  // namespace

AudioSwitchInstance* AudioSwitch::GetSwitchInstance(Engine::SceneObject* affected) const {
  if (affected == nullptr || affected->IsDestroyed()) return nullptr;
  // An object can carry states of several groups, so the match is on the group's address. A state
  // whose group has expired locks to null and never matches.
  for (auto* state : affected->GetComponents<AudioSwitchInstance>())
    if (state->AudioSwitch.lock().get() == this) return state;
  return nullptr;
}

AudioSwitchInstance* AudioSwitch::GetOrAddSwitchInstance(Engine::SceneObject* affected) {
  if (affected == nullptr || affected->IsDestroyed()) return nullptr;
  if (auto* found = GetSwitchInstance(affected)) return found;
  auto* state = affected->AddComponent<AudioSwitchInstance>();
  // Init comes first because it sets the default and registers the state; the global value, when
  // there is one, then replaces that default.
  state->Init(std::static_pointer_cast<AudioSwitch>(shared_from_this()));
  const std::string global = AudioManager::GetGlobalSwitchValue(Name());
  // Written straight into the fields, so taking over the global value neither starts a cooldown
  // nor calls OnSwitchChanged. Setting both fields leaves no change pending.
  if (!global.empty()) state->CurrentSwitch = state->_pendingSwitch = global;
  return state;
}

void AudioSwitch::SetSwitch(const std::string& switchName, Engine::SceneObject* affected, AudioTriggerSource trigger) {
  // Checked before the state is looked up, so a refused name does not add a component to the
  // object.
  if (!Allowed(SwitchNames, switchName)) {
    TnEngineHelper::DebugToProfiler(Severity::Error, AudioObjectType::Switch, AudioAction::SetValue, trigger,
                                    Name() + " / " + switchName, affected, "Invalid Switch name");
    return;
  }
  if (auto* state = GetOrAddSwitchInstance(affected)) state->SetSwitch(switchName, trigger);
}

// Changes the states that exist now and whose objects are active in the hierarchy; states on
// inactive objects keep their value. Each one still applies its own cooldown, so some may take the
// change later than others.
void AudioSwitch::SetSwitchGlobal(const std::string& switchName, AudioTriggerSource trigger) {
  if (!Allowed(SwitchNames, switchName)) {
    TnEngineHelper::DebugToProfiler(Severity::Error, AudioObjectType::Switch, AudioAction::SetValue, trigger,
                                    Name() + " / " + switchName, nullptr, "Invalid Switch name");
    return;
  }
  for (auto* state : detail::Live(_activeInstances)) {  // a copy: a change may add states
    if (state->Owner() != nullptr && state->Owner()->ActiveInHierarchy())
      state->SetSwitch(switchName, trigger);
  }
}

std::string AudioSwitch::GetSwitch(Engine::SceneObject* affected) {
  // Reading can add a component: an object without a state gets one and reports the global value,
  // or DefaultSwitch when there is none. A null or destroyed object gives empty text.
  auto* state = GetOrAddSwitchInstance(affected);
  if (state == nullptr) return {};
  TnEngineHelper::DebugToProfiler(Severity::Notification, AudioObjectType::Switch, AudioAction::GetValue,
                                  AudioTriggerSource::Code, Name() + " / " + state->CurrentSwitch, state->Owner(), {});
  return state->CurrentSwitch;
}

// Does not look for duplicates, so an instance must be added once; AudioSwitchInstance::Init does
// this.
void AudioSwitch::AddInstance(AudioSwitchInstance* instance) {
  if (instance == nullptr) return;
  _activeInstances.emplace_back(instance);
  EmitterManager::AddSwitchInstance(instance);
}

void AudioSwitch::RemoveInstance(AudioSwitchInstance* instance) {
  detail::Remove(_activeInstances, instance);
  EmitterManager::RemoveSwitchInstance(instance);
}

// Forgets handles left in the asset without destroying the components they point to; Dispose is
// the counterpart that ends the instances.
void AudioSwitch::Init() { _activeInstances.clear(); }

void AudioSwitch::Dispose() { detail::DestroyAll(_activeInstances); }

// Reports empty names but leaves them in SwitchNames.
void AudioSwitch::CleanUp() {
  for (const auto& name : SwitchNames)
    if (name.empty()) Engine::LogConsole::LogError("SwitchName of AudioSwitch " + Name() + " is empty!");
}

void AudioSwitch::Deserialize(const Engine::SerializedFields& fields) {
  SwitchNames = fields.GetStrings("SwitchNames");
  DefaultSwitch = fields.GetString("DefaultSwitch", DefaultSwitch);
  CooldownTime = fields.GetFloat("CooldownTime", CooldownTime);
}

}  // namespace Tonalis::Configs

namespace Tonalis {

// The weak link to the group is set before the null test, so an instance given no group has no
// name, ignores SetSwitch and is not registered.
void AudioSwitchInstance::Init(const std::shared_ptr<Configs::AudioSwitch>& group) {
  AudioSwitch = group;
  if (!group) return;
  CurrentSwitch = _pendingSwitch = group->DefaultSwitch;
  group->AddInstance(this);
}

std::string AudioSwitchInstance::GroupName() const {
  auto group = AudioSwitch.lock();
  return group ? group->Name() : std::string();
}

void AudioSwitchInstance::SetSwitch(const std::string& value, Tools::AudioTriggerSource trigger) {
  auto group = AudioSwitch.lock();
  if (!group) return;
  // Recorded before any test, so a request refused by the cooldown is kept for CheckPendingSwitch.
  // Asking for the current value replaces an earlier pending one and so cancels that change.
  _pendingSwitch = value;
  if (value == CurrentSwitch) {
    Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Warning, Tools::AudioObjectType::Switch,
                                           Tools::AudioAction::SetValue, trigger, group->Name() + " / " + value, Owner(),
                                           "Same switch already set");
    return;
  }
  if (group->CooldownTime == 0) {
    DoSetSwitch(value, trigger);
    return;
  }
  const float now = Engine::Time::TimeSinceStart();
  // The time stamp moves only when a change is accepted, so refused requests do not prolong the
  // cooldown. With a cooldown of 2 and a change at 10, a request at 11 is refused and one at 12
  // passes.
  if (now - _lastSetTimeStamp >= group->CooldownTime) {
    _lastSetTimeStamp = now;
    DoSetSwitch(value, trigger);
    return;
  }
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Warning, Tools::AudioObjectType::Switch,
                                         Tools::AudioAction::SetValue, trigger, group->Name() + " / " + value, Owner(),
                                         "Switch still in cooldown");
}

void AudioSwitchInstance::DoSetSwitch(const std::string& value, Tools::AudioTriggerSource trigger) {
  // Updated before the callback, so a listener that reads the switch sees the new value.
  CurrentSwitch = value;
  if (OnSwitchChanged) OnSwitchChanged(Owner());
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::Switch,
                                         Tools::AudioAction::SetValue, trigger, GroupName() + " / " + value, Owner(), {});
}

// Applies the last value refused during a cooldown once that time has passed. With a cooldown of 2
// and a change at 10, a value refused at 11 is applied by the first check at 12 or later. Groups
// without a cooldown never have anything waiting.
void AudioSwitchInstance::CheckPendingSwitch() {
  auto group = AudioSwitch.lock();
  if (!group || !(group->CooldownTime > 0) || _pendingSwitch.empty() || _pendingSwitch == CurrentSwitch) return;
  if (Engine::Time::TimeSinceStart() - _lastSetTimeStamp >= group->CooldownTime) {
    SetSwitch(_pendingSwitch, Tools::AudioTriggerSource::Code);
    _pendingSwitch.clear();
  }
}

void AudioSwitchInstance::OnDestroy() {
  // When the group is already gone, its list went with it, and only the EmitterManager entry is
  // left to remove.
  if (auto group = AudioSwitch.lock()) group->RemoveInstance(this);
  else EmitterManager::RemoveSwitchInstance(this);
}

}  // namespace Tonalis
