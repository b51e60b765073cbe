// Frame-rate sampling in 32-bit float arithmetic, as the rates are defined.
#include "core/FPSSampler.h"

#include "core/NumberCast.h"
#include "platform/engine/Time.h"

#include <algorithm>

namespace Core {
namespace {

// (int)(sum / seconds / T), truncated; 0 over no time or without a target, and saturating beyond int.
int RateOver(float sum, float seconds, int target) {
  if (!(seconds > 0) || target <= 0) return 0;
  return SaturatingToInt(sum / seconds / static_cast<float>(target));
}

}  // namespace

void FPSSampler::BeginSample() {
  float now = Engine::Time::RealtimeSinceStartup();
  int target = Engine::Time::TargetFrameRate();
  beginTime = now;
  lastCalculateTime = now;
  deltaTime = target > 0 ? 1.0f / static_cast<float>(target) : 0.0f;
  minFPS = std::max(target, 0);
  totulFPS = 0;
  lastTotulFPS = 0;
  calculateFrame = 0;
}

void FPSSampler::CalculateFPS() {
  int frame = Engine::Time::FrameCount();
  if (!(beginTime > 0) || frame == calculateFrame) return;
  calculateFrame = frame;
  deltaTime += (Engine::Time::UnscaledDeltaTime() - deltaTime) * 0.1f;
  // A frame time that smooths towards 0 gives a rate beyond int: it saturates.
  if (deltaTime > 0) totulFPS += SaturatingToInt(1.0f / deltaTime);
  float now = Engine::Time::RealtimeSinceStartup();
  if (now - lastCalculateTime >= 1.0f) {
    float sum = static_cast<float>(totulFPS) - lastTotulFPS;
    minFPS = std::min(minFPS, RateOver(sum, now - lastCalculateTime, Engine::Time::TargetFrameRate()));
    lastCalculateTime = now;
    lastTotulFPS = static_cast<float>(totulFPS);
  }
}

void FPSSampler::StopSample() {
  if (!(beginTime >= 0)) return;
  CalculateFPS();
  float now = Engine::Time::RealtimeSinceStartup();
  averageFPS = RateOver(static_cast<float>(totulFPS), now - beginTime, Engine::Time::TargetFrameRate());
  beginTime = -1;
}

}  // namespace Core
