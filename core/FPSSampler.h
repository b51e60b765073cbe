// A scene component that samples the frame rate between BeginSample and StopSample.
#pragma once

#include "platform/engine/Component.h"

#include <cstdint>

namespace Core {

// Rates are relative to the engine's target frame rate T: each frame adds the rate of a smoothed frame
// time to a sum, and the sum per second over T is the frame rate seen. Without a target (T <= 0), or
// over a sample of no length, a rate is 0. Main thread.
class FPSSampler : public Engine::Component {
 public:
  // Starts a sample at the real time now: MinFPS = T, the sums start again.
  void BeginSample();
  // Accumulates the current frame and sets AverageFPS over the whole sample; then the sampler stops.
  // Does nothing once stopped; without a sample AverageFPS becomes 0.
  void StopSample();

  int MinFPS() const { return minFPS; }          // lowest per-second rate since BeginSample
  int AverageFPS() const { return averageFPS; }  // rate over the last whole sample

 protected:
  void OnUpdate() override { CalculateFPS(); }

 private:
  // Once per engine frame while sampling: smooths the frame time, adds its rate, and once a second
  // lowers MinFPS to the rate of that second.
  void CalculateFPS();

  float deltaTime = 0;          // seconds; smoothed frame time
  int minFPS = 0;               // lowest per-second rate since BeginSample
  int averageFPS = 0;           // rate over the whole sample, set by StopSample
  float beginTime = 0;          // real seconds at BeginSample; 0 before the first, -1 after StopSample
  std::int64_t totulFPS = 0;    // sum of the per-frame rates since BeginSample
  float lastCalculateTime = 0;  // real seconds of the last per-second evaluation
  float lastTotulFPS = 0;       // totulFPS at the last per-second evaluation
  int calculateFrame = 0;       // engine frame number of the last accumulation
};

}  // namespace Core
