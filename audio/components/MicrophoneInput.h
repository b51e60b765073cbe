// The microphone input component of the global emitter; recording is supplied by the stand-alone audio components.
#pragma once

#include "audio/components/TnComponent.h"

namespace Tonalis::Components {

class MicrophoneInput : public TnComponent {};

}  // namespace Tonalis::Components
