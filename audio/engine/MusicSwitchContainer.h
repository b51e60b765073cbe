// Switch containers of music: the child mapped to the switch's value on the global emitter, cross-faded on a change.
#pragma once

#include "audio/engine/AudioReferences.h"
#include "audio/engine/MusicContainer.h"
#include "audio/engine/SoundSwitchContainer.h"

#include <vector>

namespace Tonalis::Configs {

class MusicSwitchContainer : public MusicContainer {
 public:
  Configs::AudioSwitchReference AudioSwitchReference;          // empty name; the switch group
  std::vector<SwitchEventMapping> SwitchEventMappings;  // empty; value -> music node
  bool SwitchImmediately = false;                       // false; follow switch changes while playing
  bool SwitchToSamePosition = false;                    // false; the new child starts where the old one is
  float CrossFadeTime = 0.5f;                           // 0.5 s
  Core::CallBack<Engine::SceneObject*> _onSwitchChanged;  // made by Init: tells the transport

  void Init() override;
  // The node mapped to the global emitter's value of the switch, else the first mapping's; registers the
  // reaction once on that state when SwitchImmediately is set. None without mappings.
  MusicContainer* GetEvent() override;
  // ChildEvents become the mappings' nodes, then the base adoption.
  void OnValidate() override;

 protected:
  void Deserialize(const Engine::SerializedFields& fields) override;
  std::string CheckSelf() const override;
};

}  // namespace Tonalis::Configs
