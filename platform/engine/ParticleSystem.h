// Particle systems: effect components the headless engine steps by hand and records instead of drawing.
#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace Engine {

// One call of ParticleSystem::Simulate.
struct ParticleSimulation {
  float seconds = 0;           // time advanced
  bool withChildren = true;    // child systems advanced too
  bool restart = true;         // the system started over first
  bool fixedTimeStep = true;   // advanced in fixed steps
};

// A particle system: tracks its simulated time and every hand-driven step. Main thread.
class ParticleSystem : public Component {
 public:
  // Advances the system by `seconds` (restarting it first when `restart`).
  void Simulate(float seconds, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
  float SimulatedTime() const { return time_; }                                 // seconds since the last restart
  const std::vector<ParticleSimulation>& Simulations() const { return calls_; }  // every Simulate, in order

 private:
  float time_ = 0;                           // 0; seconds simulated since the last restart
  std::vector<ParticleSimulation> calls_;    // empty; the log of Simulate calls
};

}  // namespace Engine
