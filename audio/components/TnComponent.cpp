// The components' enable protocol and the shared wake step.
#include "audio/components/TnComponent.h"

#include "audio/engine/AudioManager.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/SceneObject.h"

#include <typeinfo>

namespace Tonalis::Components {
namespace {

// The class name without its namespaces, as the log line shows it.
std::string ClassName(const TnComponent& component) {
  // typeid on a reference to a polymorphic class yields the derived type, so the log names the
  // actual component and not this base.
  std::string name = typeid(component).name();
  // Itanium names: N<len>Tonalis<len>Components<len><Name>E; keep the last length-prefixed part.
  std::string last;
  // "N7Tonalis10Components9SetSwitchE" yields Tonalis, Components and finally SetSwitch. Each part
  // is skipped by its whole length, so a digit inside a name, as in AudioEmitter3D, is not read as
  // a new length.
  for (std::size_t i = 0; i < name.size();) {
    if (name[i] < '0' || name[i] > '9') {
      ++i;
      continue;
    }
    std::size_t length = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') length = length * 10 + std::size_t(name[i++] - '0');
    last = name.substr(i, length);
    i += length;
  }
  // A name without any digits has no such parts and is returned whole.
  return last.empty() ? name : last;
}

}  // namespace

void TnComponent::PostEvents(const std::vector<Configs::PostEventReference>& events, Tools::AudioTriggerSource trigger,
                             Engine::SceneObject* soundSource) {
  for (const auto& event : events) event.Post(soundSource, trigger);
}

void TnComponent::HandleWakeEvent() {
  if (AudioManager::DisableAudio) {
    Engine::SceneObject::Destroy(this);
    // Returning here keeps a component that is about to be destroyed from also logging the warning
    // below.
    return;
  }
  if (!IsValid())
    Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Warning, Tools::AudioObjectType::Component,
                                           Tools::AudioAction::Activate, Tools::AudioTriggerSource::Initialization,
                                           ClassName(*this), Owner(), "Component is empty");
}

// An override of HandleStartEvent may already have called this. The second call from OnStart then
// returns at the enabled_ check, so the enable is not handled twice while it still stands.
void TnComponent::RunStartStep() {
  started_ = true;
  if (enabled_) return;
  enabled_ = true;
  HandleEnableEvent();
}

void TnComponent::OnEnable() {
  if (!started_ || enabled_) return;
  // The flag is set before the handler runs, so an OnEnable that arrives from inside the handler
  // returns at the check above.
  enabled_ = true;
  HandleEnableEvent();
}

void TnComponent::OnDisable() {
  // A disable before the start step, or a second one in a row, is dropped, so each
  // HandleDisableEvent from here follows a handled enable.
  if (!started_ || !enabled_) return;
  enabled_ = false;
  HandleDisableEvent();
}

}  // namespace Tonalis::Components
