// The gyroscope stand-in's readings.
#include "platform/engine/Gyroscope.h"

#include <cmath>

namespace Engine {
namespace {

// Keeps one process-wide set of readings and settings, and returns the readings while the
// gyroscope is both supported and enabled. Feed and the setters write this shared state whether or
// not it is delivering, so values fed while disabled show up as soon as both flags are on.
struct State {
  bool supported = false;           // false; installed by a test or script
  bool enabled = false;             // false; the game enables it
  float updateInterval = 1.0f / 60; // 1/60 s
  Vector3 rotationRate;             // zero; rad/s
  Vector3 rotationRateUnbiased;     // zero; rad/s, drift removed
  Vector3 userAcceleration;         // zero; g, gravity removed
};

State& state() {
  static State s;
  return s;
}

// Checked at every read, so turning a flag off hides the stored readings without erasing them.
bool Delivering() { return state().supported && state().enabled; }

}  // namespace

bool Gyroscope::Supported() { return state().supported; }
void Gyroscope::SetSupported(bool supported) { state().supported = supported; }
bool Gyroscope::Enabled() { return state().enabled; }
void Gyroscope::SetEnabled(bool enabled) { state().enabled = enabled; }
float Gyroscope::UpdateInterval() { return state().updateInterval; }
void Gyroscope::SetUpdateInterval(float seconds) {
  // A rejected value leaves the previous interval in place: after 0.02, passing 0, NaN or infinity
  // keeps 0.02.
  if (seconds > 0 && std::isfinite(seconds)) state().updateInterval = seconds;
}

Vector3 Gyroscope::RotationRate() { return Delivering() ? state().rotationRate : Vector3(); }
Vector3 Gyroscope::RotationRateUnbiased() { return Delivering() ? state().rotationRateUnbiased : Vector3(); }
Vector3 Gyroscope::UserAcceleration() { return Delivering() ? state().userAcceleration : Vector3(); }

void Gyroscope::Feed(const Vector3& rotationRate, const Vector3& rotationRateUnbiased, const Vector3& userAcceleration) {
  state().rotationRate = rotationRate;
  state().rotationRateUnbiased = rotationRateUnbiased;
  state().userAcceleration = userAcceleration;
}

void Gyroscope::Reset() { state() = State{}; }

}  // namespace Engine
