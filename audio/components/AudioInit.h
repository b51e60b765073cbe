// The start-up component: installs its settings and starts the middleware when it wakes.
#pragma once

#include "platform/engine/Component.h"

#include <memory>

namespace Tonalis {
class AudioInitSettings;
}

namespace Tonalis::Components {

class AudioInit : public Engine::Component {
 public:
  std::shared_ptr<Tonalis::AudioInitSettings> AudioInitSettings;  // null; installed when it wakes
  bool InitOnAwake = true;     // true; start the middleware when it wakes
  bool LoadAudioData = true;   // true; run the load list's step at start-up

 protected:
  void OnWake() override;
};

}  // namespace Tonalis::Components
