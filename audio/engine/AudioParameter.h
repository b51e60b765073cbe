// Continuous parameters, set globally or per scene object; neutral until parameters are built.
#pragma once

#include "audio/engine/AudioController.h"

namespace Engine {
class SceneObject;
}

namespace Tonalis::Configs {

class AudioParameter : public AudioController {
 public:
  void CleanUp() override {}
  void Init() override {}
  void Dispose() override {}
  virtual void SetValueGlobal(float value) { (void)value; }
  virtual void SetValue(float value, Engine::SceneObject* affected) { (void)value, (void)affected; }
  // The value on `affected`; 0 here.
  virtual float GetValue(Engine::SceneObject* affected) { (void)affected; return 0; }
};

}  // namespace Tonalis::Configs
