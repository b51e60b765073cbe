// Particle systems.
#include "platform/engine/ParticleSystem.h"

namespace Engine {

// A restart zeroes the time before the step is added; a step of zero or less is still logged.
void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart, bool fixedTimeStep) {
  if (restart) time_ = 0;
  if (seconds > 0) time_ += seconds;
  calls_.push_back({seconds, withChildren, restart, fixedTimeStep});
}

}  // namespace Engine
