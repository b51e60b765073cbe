// Legacy clips: keyframe search and blending, and posing transforms by path.
#include "platform/engine/AnimationClip.h"

#include <algorithm>

#include "platform/engine/LogConsole.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"

namespace Engine {
namespace {

// The sort is stable, so keys sharing a time keep their given order. With keys at 0, 1, 1 and 2,
// the value runs towards the first key at 1 and jumps to the second on reaching it.
template <class T>
void SortKeys(std::vector<TrackKey<T>>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

// The pair of keys around `time` and the blend between them. O(log keys).
template <class T, class Blend>
T Evaluate(const std::vector<TrackKey<T>>& keys, float time, Blend blend) {
  // The list must not be empty, which the callers check. These two returns also leave the search a
  // key on either side of the time.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const auto& k) { return t < k.time; });
  auto prev = next - 1;
  float span = next->time - prev->time;
  // With keys at 1 and 3, time 1.5 gives 0.25.
  float t = span > 0 ? (time - prev->time) / span : 1.0f;
  return blend(prev->value, next->value, t);
}

}  // namespace

float AnimationClip::Length() const {
  // A negative length means none was set; 0 counts as set.
  if (length_ >= 0) return length_;
  float latest = 0;
  for (const auto& track : tracks_) {
    // The keys are sorted, so the last one is the latest.
    if (!track.positions.empty()) latest = std::max(latest, track.positions.back().time);
    if (!track.rotations.empty()) latest = std::max(latest, track.rotations.back().time);
    if (!track.scales.empty()) latest = std::max(latest, track.scales.back().time);
  }
  return latest;
}

void AnimationClip::SetFrameRate(float framesPerSecond) {
  // The negated test refuses NaN as well; the earlier rate stays.
  if (!(framesPerSecond > 0)) {
    LogConsole::LogError("AnimationClip '" + name_ + "': the frame rate must be above 0");
    return;
  }
  frameRate_ = framesPerSecond;
}

void AnimationClip::SetTrack(TransformTrack track) {
  SortKeys(track.positions);
  SortKeys(track.rotations);
  SortKeys(track.scales);
  for (auto& existing : tracks_)
    if (existing.path == track.path) {
      // The whole track is replaced, not merged: a part whose key list is empty in the new track
      // is no longer animated.
      existing = std::move(track);
      return;
    }
  tracks_.push_back(std::move(track));
}

float AnimationClip::WrapTime(float time) const {
  float length = Length();
  // Keeps a zero length from reaching the wrapping below as a period.
  if (length <= 0) return 0;
  switch (wrapMode_) {
    case WrapMode::Loop:
      // With a length of 2, time 3.5 becomes 1.5 here and 0.5 under PingPong.
      return Mathf::Repeat(time, length);
    case WrapMode::PingPong:
      return Mathf::PingPong(time, length);
    default:
      return Mathf::Clamp(time, 0.0f, length);
  }
}

void AnimationClip::SampleAnimation(SceneObject& root, float time) const {
  // This clamps whatever the wrap mode, so a caller that wants looping passes the time through
  // WrapTime first. A set length shorter than the keys cuts off the later ones.
  time = Mathf::Clamp(time, 0.0f, std::max(0.0f, Length()));
  auto lerp = [](const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); };
  for (const auto& track : tracks_) {
    Transform* target = track.path.empty() ? root.GetTransform() : root.GetTransform()->Find(track.path);
    if (target == nullptr) continue;
    // The test also guards Evaluate, which reads the first and last key unchecked.
    if (!track.positions.empty()) target->SetLocalPosition(Evaluate(track.positions, time, lerp));
    if (!track.rotations.empty())
      target->SetLocalRotation(Evaluate(track.rotations, time, [](const Quaternion& a, const Quaternion& b, float t) {
        return Quaternion::SlerpUnclamped(a, b, t);
      }));
    if (!track.scales.empty()) target->SetLocalScale(Evaluate(track.scales, time, lerp));
  }
}

}  // namespace Engine
