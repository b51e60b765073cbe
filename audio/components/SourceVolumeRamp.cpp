// The volume ramp routine.
#include "audio/components/SourceVolumeRamp.h"

#include "platform/engine/Time.h"

#include <algorithm>

namespace Tonalis::Components {

Engine::Routine RampSourceVolume(Engine::Handle<Engine::AudioSource> source, float to, float seconds,
                                 std::function<void(Engine::AudioSource&)> atEnd) {
  const float start = Engine::Time::TimeSinceStart();
  Engine::AudioSource* first = source.Get();
  if (first == nullptr) co_return;
  const float from = first->Volume();
  // The source is read through its handle at every step: one destroyed mid-ramp ends the routine.
  while (auto* live = source.Get()) {
    const float elapsed = std::max(0.0f, Engine::Time::TimeSinceStart() - start);
    if (!(elapsed < seconds)) {
      if (atEnd)
        atEnd(*live);
      else
        live->SetVolume(to);
      co_return;
    }
    live->SetVolume(from + (to - from) * elapsed / seconds);
    co_yield Engine::Wait::NextFixedStep();
  }
}

}  // namespace Tonalis::Components
