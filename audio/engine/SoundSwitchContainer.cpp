// Switch containers: the choice by switch value and the re-trigger on a change.
#include "audio/engine/SoundSwitchContainer.h"

#include "audio/engine/AudioControllerInstance.h"
#include "audio/engine/AudioSwitch.h"
#include "audio/engine/TnAssetLoader.h"

namespace Tonalis::Configs {

// Chooses a child by the emitting object's current switch value and can replay when that value
// changes. Init builds the callback, and the first choice made for an object with
// SwitchImmediately on registers it on that object's switch state. A later change then stops the
// container on that object and plays it again, which chooses anew.
void SoundSwitchContainer::Init() {
  SoundContainer::Init();
  // Bound to this container, so it counts as unbound once the container is gone.
  _onSwitchChanged = EndCallback(this, [this](Engine::SceneObject* object) {
    // Stop goes first so that it cannot catch the play started next; both use the same time, so
    // the old sound fades out as the new one fades in.
    Stop(object, CrossFadeTime);
    Play(object, CrossFadeTime, nullptr);
  });
}

const SwitchEventMapping* ChooseSwitchMapping(const std::vector<SwitchEventMapping>& mappings,
                                              const std::string& switchName, Engine::SceneObject* object,
                                              const Core::CallBack<Engine::SceneObject*>* onChange) {
  if (mappings.empty()) return nullptr;
  // Stands when the group is not found, the object has no switch state or no mapping matches.
  const SwitchEventMapping* chosen = &mappings.front();
  if (auto group = TnAssetLoader::GetAudioSwitch(switchName)) {
    if (auto* state = group->GetOrAddSwitchInstance(object)) {
      if (onChange != nullptr && *onChange) {
        // Once per object: the chain holds the callback at most once.
        bool present = false;
        // Removing the callback from a chain of three leaves two if it was there and three if not,
        // so a changed count means it is already registered.
        if (state->OnSwitchChanged)
          present = (state->OnSwitchChanged - *onChange).Count() != state->OnSwitchChanged.Count();
        if (!present) state->OnSwitchChanged += *onChange;
      }
      for (const auto& mapping : mappings)
        if (mapping.SwitchName == state->CurrentSwitch) {
          chosen = &mapping;
          // With duplicate switch names the first mapping wins.
          break;
        }
    }
  }
  return chosen;
}

SoundContainer* SoundSwitchContainer::GetChildByPlayLogic(Engine::SceneObject* soundSource) {
  const SwitchEventMapping* chosen = ChooseSwitchMapping(SwitchEventMappings, AudioSwitchReference.Name, soundSource,
                                                         SwitchImmediately ? &_onSwitchChanged : nullptr);
  return chosen != nullptr ? dynamic_cast<SoundContainer*>(chosen->AudioEvent.get()) : nullptr;
}

void SoundSwitchContainer::OnValidate() {
  // Plays choose from the mappings while Stop and the other controls go through ChildEvents, so
  // both have to hold the same events.
  ChildEvents.clear();
  for (const auto& mapping : SwitchEventMappings)
    ChildEvents.push_back(std::dynamic_pointer_cast<SoundContainer>(mapping.AudioEvent));
  SoundContainer::OnValidate();
}

void SoundSwitchContainer::Deserialize(const Engine::SerializedFields& fields) {
  SoundContainer::Deserialize(fields);
  if (const auto& reference = fields.GetJson("AudioSwitchReference"); reference.is_object())
    AudioSwitchReference.Name = reference.value("Name", std::string());
  SwitchImmediately = fields.GetBool("SwitchImmediately", SwitchImmediately);
  CrossFadeTime = fields.GetFloat("CrossFadeTime", CrossFadeTime);
  SwitchEventMappings.clear();
  const auto& mappings = fields.GetJson("SwitchEventMappings");
  if (mappings.is_array())
    for (const auto& entry : mappings) {
      SwitchEventMapping mapping;
      if (entry.is_object()) {
        mapping.SwitchName = entry.value("SwitchName", std::string());
        if (auto found = entry.find("AudioEvent"); found != entry.end())
          mapping.AudioEvent = std::dynamic_pointer_cast<AudioEvent>(fields.Resolve(*found));
      }
      // An entry that is no object is still added, as an empty mapping, so the order is kept; the
      // first one matters as the fallback.
      SwitchEventMappings.push_back(std::move(mapping));
    }
}

}  // namespace Tonalis::Configs
