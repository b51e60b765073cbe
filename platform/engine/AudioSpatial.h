// The render's pan law and distance roll-off curves: the one place that says how position becomes gain.
#pragma once

#include "platform/engine/AnimationCurve.h"

namespace Engine {

// How a 3D source's gain falls with its distance to the listener.
enum class AudioRolloffMode {
  Logarithmic = 0,  // inverse distance: min / d between the distances, 1 inside min, min / max beyond max
  Linear = 1,       // 1 at min down to 0 at max, straight
  Custom = 2,       // the source's own curve over d / max (clamped to 0..1)
};

struct StereoGains {
  float left = 0;   // 0; gain of the left channel
  float right = 0;  // 0; gain of the right channel
};

namespace AudioSpatial {

// Constant power: pan p in -1 (left) .. 1 (right) (clamped), angle a = (p + 1) pi / 4, left = cos a,
// right = sin a; so left^2 + right^2 = 1 and the centre is cos(pi / 4) = -3.01 dB on each side. This is
// the gain of a mono signal into each output channel.
StereoGains ConstantPowerPan(float pan);

// A stereo signal is balanced rather than panned: each side is the constant-power gain x sqrt 2 and at
// most 1, so the centre passes both channels unchanged and a hard pan silences the far side.
StereoGains StereoBalance(float pan);

// Gain at distance `distance` for the mode, with `minDistance` and `maxDistance` as the source sets them
// (max below min counts as min; a custom curve is read only in Custom mode). Never below 0.
float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance,
                  const AnimationCurve& custom);

// The 3D pan of a source: `rightward` is the component of the unit direction from listener to source
// along the listener's right axis (-1..1); spread (degrees, 0..360) widens it by cos(spread / 2), so
// 0 keeps the direction, 180 centres and 360 mirrors it.
float SpatialPan(float rightward, float spreadDegrees);

// Spatial blend b (0 = 2D, 1 = 3D, clamped): the pan is (1 - b) x stereo pan + b x 3D pan and the gain
// (1 - b) + b x roll-off gain.
float BlendPan(float blend, float stereoPan, float spatialPan);
float BlendGain(float blend, float rolloffGain);

}  // namespace AudioSpatial
}  // namespace Engine
