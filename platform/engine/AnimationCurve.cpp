// Float curves.
#include "platform/engine/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
  const float span = b.time - a.time;
  if (span <= 0) return a.value;
  // An infinite tangent on either side makes the step. In the blend below it would give NaN at the
  // segment's start, where its weight is 0.
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // At s = 0 only h00 is 1 and at s = 1 only h01 is, so the curve passes through both keys. At s =
  // 0.25 h01 is 0.15625, so a flat-tangent curve from 0 to 10 gives 1.5625.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// Maps `time` outside [first, last] into it by the wrap mode.
float Wrap(float time, float first, float last, CurveWrapMode mode) {
  const float span = last - first;
  if (mode == CurveWrapMode::Clamp || span <= 0) return std::clamp(time, first, last);
  float offset = std::fmod(time - first, span);
  // fmod keeps the sign of its first argument. With keys spanning 1 to 3, time 0.5 gives -0.5,
  // then 1.5, so Loop returns 2.5.
  if (offset < 0) offset += span;
  if (mode == CurveWrapMode::PingPong) {
    const float period = std::floor((time - first) / span);
    // Periods before the first key are negative and an odd one leaves -1, hence the test against
    // 0. In the same example the period is -1, the offset turns into 0.5 and the result is 1.5.
    if (static_cast<long long>(period) % 2 != 0) offset = span - offset;
  }
  return first + offset;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
  // Going through AddKey sorts the keys; of several at one time the first given wins.
  for (const auto& key : keys) AddKey(key);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero; the second key is then refused and the curve is constant at
  // v0.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
  const float first = keys_.front().time, last = keys_.back().time;
  // A time exactly on an end key is not wrapped. Looping keys at 0 and 2, time 2 gives the last
  // key's value but time 4 the first's.
  if (time < first) time = Wrap(time, first, last, preWrap_);
  else if (time > last) time = Wrap(time, first, last, postWrap_);
  // O(log n): the segment holding `time`.
  auto after = std::upper_bound(keys_.begin(), keys_.end(), time,
                                [](float t, const Keyframe& key) { return t < key.time; });
  if (after == keys_.begin()) return keys_.front().value;
  if (after == keys_.end()) return keys_.back().value;
  return Hermite(*(after - 1), *after, time);
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0, 0}); }

int AnimationCurve::AddKey(const Keyframe& key) {
  // NaN compares false with everything and would break the sorted order the searches rely on.
  if (std::isnan(key.time)) return -1;
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto index = at - keys_.begin();
  keys_.insert(at, key);
  return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= Length()) return -1;
  const Keyframe old = keys_[index];
  // Removed before adding, so a key that keeps its own time does not clash with itself. The old
  // slot is then free, so putting the old key back succeeds and its old index is returned.
  keys_.erase(keys_.begin() + index);
  int placed = AddKey(key);
  if (placed < 0) placed = AddKey(old);  // a clash keeps the old key where it was
  return placed;
}

void AnimationCurve::RemoveKey(int index) {
  if (index >= 0 && index < Length()) keys_.erase(keys_.begin() + index);
}

}  // namespace Engine
