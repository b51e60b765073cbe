// The gyroscope stand-in: rotation rates and user acceleration that a test or a script feeds.
#pragma once

#include "platform/engine/Vector3.h"

namespace Engine {

// A headless machine has no gyroscope: Supported() is false and every reading is zero until a test or a
// script installs one with SetSupported and feeds readings with Feed. Readings are kept as fed, whatever
// their values (a broken sensor may deliver NaN or infinities); callers decide what to do with them.
// Main thread.
class Gyroscope {
 public:
  static bool Supported();               // false; the device has a gyroscope
  static void SetSupported(bool supported);
  static bool Enabled();                 // false; readings are delivered only while enabled
  static void SetEnabled(bool enabled);
  static float UpdateInterval();         // 1/60 s; seconds between readings
  static void SetUpdateInterval(float seconds);  // ignored unless above 0 and finite

  // The latest readings (radians per second; acceleration in g without gravity); zero while the
  // gyroscope is unsupported or disabled.
  static Vector3 RotationRate();
  static Vector3 RotationRateUnbiased();
  static Vector3 UserAcceleration();

  // Tests and scripts: the next readings.
  static void Feed(const Vector3& rotationRate, const Vector3& rotationRateUnbiased, const Vector3& userAcceleration);

  // Back to a machine without a gyroscope (the tests' process reset).
  static void Reset();
};

}  // namespace Engine
