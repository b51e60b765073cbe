// The volume ramp routine shared by the stand-alone sound components and the instruments' voices.
#pragma once

#include "platform/engine/AudioSource.h"
#include "platform/engine/Routine.h"

#include <functional>

namespace Tonalis::Components {

// A routine (run it with Component::StartRoutine) that ramps `source`'s volume linearly from its value
// at the first step to `to` over `seconds` of scaled time, stepped once per fixed step. At the first step
// at or past `seconds` (with 0 seconds, the first step) it sets `to` exactly, or, when `atEnd` is given,
// runs that on the source instead (a fade-out that ends in a stop leaves the volume where its last step
// put it). It ends quietly when the source is destroyed, and stops with the component that runs it.
Engine::Routine RampSourceVolume(Engine::Handle<Engine::AudioSource> source, float to, float seconds,
                                 std::function<void(Engine::AudioSource&)> atEnd = {});

}  // namespace Tonalis::Components
