// Plays one music event when its object is enabled.
#pragma once

#include "audio/components/TnComponent.h"

namespace Tonalis::Components {

class MusicPlayer : public TnComponent {
 public:
  Configs::PostEventReference musicevent;  // empty name; posted without an object when enabled

 protected:
  void HandleEnableEvent() override { musicevent.Post(nullptr, Tools::AudioTriggerSource::Code); }
};

}  // namespace Tonalis::Components
