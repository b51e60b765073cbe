// Switch groups: a named set of switches, set globally or per scene object; neutral until switches are built.
#pragma once

#include "audio/engine/AudioController.h"

#include <string>

namespace Engine {
class SceneObject;
}

namespace Tonalis::Configs {

class AudioSwitch : public AudioController {
 public:
  void CleanUp() override {}
  void Init() override {}
  void Dispose() override {}
  virtual void SetSwitchGlobal(const std::string& switchName) { (void)switchName; }
  virtual void SetSwitch(Engine::SceneObject* affected, const std::string& switchName) { (void)affected, (void)switchName; }
  // The switch set on `affected`; empty text here.
  virtual std::string GetSwitch(Engine::SceneObject* affected) { (void)affected; return {}; }
};

}  // namespace Tonalis::Configs
