// Switch containers: the child mapped to the emitting object's current switch value, optionally re-triggered when it changes.
#pragma once

#include "audio/engine/AudioReferences.h"
#include "audio/engine/SoundContainer.h"

#include <memory>
#include <string>
#include <vector>

namespace Tonalis::Configs {

struct SwitchEventMapping {
  std::string SwitchName;                  // empty; the switch value
  std::shared_ptr<Configs::AudioEvent> AudioEvent;  // none; the sound event played for it
};

// The mapping for the current value of the switch group `switchName` on `object`, else the first mapping;
// null without mappings. With `onChange`, also registers it on that object's switch state, at most once.
// Sound and music switch containers both choose through it.
const SwitchEventMapping* ChooseSwitchMapping(const std::vector<SwitchEventMapping>& mappings,
                                              const std::string& switchName, Engine::SceneObject* object,
                                              const Core::CallBack<Engine::SceneObject*>* onChange);

class SoundSwitchContainer : public SoundContainer {
 public:
  Configs::AudioSwitchReference AudioSwitchReference;  // empty name; the switch group
  std::vector<SwitchEventMapping> SwitchEventMappings;  // empty; value -> event
  bool SwitchImmediately = false;                       // false; re-trigger when the object's value changes
  float CrossFadeTime = 0.5f;                           // 0.5 s; fade of a re-trigger
  EndCallback _onSwitchChanged;                         // made by Init: stop and play again on that object

  void Init() override;
  // The event mapped to the object's value, else the first mapping's; null without mappings or when the
  // mapped event is no sound event.
  SoundContainer* GetChildByPlayLogic(Engine::SceneObject* soundSource) override;
  // Rebuilds ChildEvents from the mappings before copying settings down.
  void OnValidate() override;

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
};

}  // namespace Tonalis::Configs
