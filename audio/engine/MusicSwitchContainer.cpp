// Music switch containers: the node mapped to the global emitter's switch value, and the reaction that cross-fades.
#include "audio/engine/MusicSwitchContainer.h"
#include "audio/components/GlobalAudioEmitter.h"
#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/MusicTransportComponent.h"
#include "audio/engine/TnAssetLoader.h"

namespace Tonalis::Configs {

void MusicSwitchContainer::Init() {
  MusicContainer::Init();
  // Bound to this container, so it counts as unbound once the container is gone.
  _onSwitchChanged = Core::CallBack<Engine::SceneObject*>(this, [this](Engine::SceneObject*) {
    MusicTransportComponent::Instance()->OnSwitchChanged(SwitchImmediately, SwitchToSamePosition, CrossFadeTime);
  });
}

MusicContainer* MusicSwitchContainer::GetEvent() {
  const SwitchEventMapping* chosen =
      ChooseSwitchMapping(SwitchEventMappings, AudioSwitchReference.Name, Components::GlobalAudioEmitter::SceneObject(),
                          SwitchImmediately ? &_onSwitchChanged : nullptr);
  return chosen != nullptr ? dynamic_cast<MusicContainer*>(chosen->AudioEvent.get()) : nullptr;
}

void MusicSwitchContainer::OnValidate() {
  ChildEvents.clear();
  for (const auto& mapping : SwitchEventMappings)
    ChildEvents.push_back(std::dynamic_pointer_cast<MusicContainer>(mapping.AudioEvent));
  MusicContainer::OnValidate();
}

std::string MusicSwitchContainer::CheckSelf() const {
  if (SwitchEventMappings.empty()) return "MusicSwitchContainer " + Name() + " has no mappings!";
  for (const auto& mapping : SwitchEventMappings)
    if (dynamic_cast<const MusicContainer*>(mapping.AudioEvent.get()) == nullptr)
      return "MusicSwitchContainer " + Name() + " maps " + mapping.SwitchName + " to no music node!";
  return {};
}

}  // namespace Tonalis::Configs
