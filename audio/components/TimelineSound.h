// The emitters a timeline's sound clips may post on, by index.
#pragma once

#include "audio/components/AudioEmitter3D.h"
#include "platform/engine/Object.h"

#include <vector>

namespace Tonalis::Components {

class TimelineSound : public AudioEmitter3D {
 public:
  std::vector<Engine::Handle<Engine::SceneObject>> Emitters;  // empty; entry k is a clip's EmitterIndex k + 1

  // The object has a timeline director.
  bool IsValid() const override;
};

}  // namespace Tonalis::Components
