// The audio listener: the component whose object's position and orientation 3D sources are heard from.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {

// One listener hears: the live one enabled last. Without a live listener the render hears 3D sources
// from the origin, facing forward (+z) with +x to the right.
class AudioListener : public Component {
 public:
  AudioListener();
  ~AudioListener() override;

  // The listener the render uses now, or null.
  static AudioListener* Active();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
