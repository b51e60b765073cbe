// Float curves: keyframes with tangents, evaluated piecewise as cubic Hermite segments.
#pragma once

#include <vector>

namespace Engine {

// One key: a value at a time, with the slopes on its left (in) and right (out) side. An infinite tangent
// makes the segment on that side hold the earlier key's value until the later key (a step).
struct Keyframe {
  float time = 0;        // 0; position of the key on the curve's axis
  float value = 0;       // 0; the curve's value at `time`
  float inTangent = 0;   // 0; slope arriving at the key (value per time unit)
  float outTangent = 0;  // 0; slope leaving the key
};

// What the curve gives before its first key and after its last.
enum class CurveWrapMode {
  Clamp,     // the first (last) key's value
  Loop,      // the curve repeats with its key span as period
  PingPong,  // the curve repeats, every other period reversed
};

// A curve with no key evaluates to 0, with one key to that key's value everywhere. Between two keys a
// and b (times ta < tb, span d): with s = (t - ta) / d, the value is the Hermite blend
//   h00(s) a.value + h10(s) d a.outTangent + h01(s) b.value + h11(s) d b.inTangent.
// Keys stay sorted by time; a key added at the time of an existing key is refused.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1): both tangents are the line's slope.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // One key of `value` at 0 and at 1, flat tangents.
  static AnimationCurve Constant(float t0, float t1, float value);
  // From (t0, v0) to (t1, v1) with flat tangents at both ends.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;

  // Adds a key with flat tangents; returns its index, or -1 when a key at that time exists.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);
  // Replaces key `index` (sorting again); returns its new index, -1 when out of range.
  int MoveKey(int index, const Keyframe& key);
  void RemoveKey(int index);  // out of range: nothing

  const std::vector<Keyframe>& Keys() const { return keys_; }
  int Length() const { return static_cast<int>(keys_.size()); }

  CurveWrapMode PreWrapMode() const { return preWrap_; }
  void SetPreWrapMode(CurveWrapMode mode) { preWrap_ = mode; }
  CurveWrapMode PostWrapMode() const { return postWrap_; }
  void SetPostWrapMode(CurveWrapMode mode) { postWrap_ = mode; }

 private:
  std::vector<Keyframe> keys_;                 // empty; sorted by time, no two at one time
  CurveWrapMode preWrap_ = CurveWrapMode::Clamp;   // Clamp; before the first key
  CurveWrapMode postWrap_ = CurveWrapMode::Clamp;  // Clamp; after the last key
};

}  // namespace Engine
