// Legacy keyframed animation clips: tracks of transform poses by path, sampled at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/AnimationEvent.h"
#include "platform/engine/Object.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

namespace Engine {

class SceneObject;

// How a clip's time maps past its end.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

template <class T>
struct TrackKey {
  float time = 0;  // 0; seconds into the clip
  T value{};       // the value at that time
};

// The keys of one transform, found by its path of child names below the animated object ("" is the
// object itself, "hips/spine" a grandchild). An empty key list leaves that part of the pose alone.
// Keys are kept sorted by time.
struct TransformTrack {
  std::string path;                              // empty: the animated object itself
  std::vector<TrackKey<Vector3>> positions;      // empty; local positions
  std::vector<TrackKey<Quaternion>> rotations;   // empty; local rotations
  std::vector<TrackKey<Vector3>> scales;         // empty; local scales
};

// Between keys positions and scales blend linearly and rotations spherically; before the first key and
// after the last the end key holds. Main thread only.
class AnimationClip : public Object {
 public:
  AnimationClip() = default;
  explicit AnimationClip(std::string name) : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Seconds: as set, else the time of the latest key.
  float Length() const;
  void SetLength(float seconds) { length_ = seconds; }
  // Samples per second the clip was authored at (30 by default); values not above 0 are refused.
  float FrameRate() const { return frameRate_; }
  void SetFrameRate(float framesPerSecond);
  WrapMode GetWrapMode() const { return wrapMode_; }
  void SetWrapMode(WrapMode mode) { wrapMode_ = mode; }

  // Adds a track, or replaces the one with the same path; its keys are sorted by time.
  void SetTrack(TransformTrack track);
  const std::vector<TransformTrack>& Tracks() const { return tracks_; }

  // Poses the transforms below `root` as the clip stands at `time` (clamped to [0, Length]); tracks
  // whose path names no object are skipped.
  void SampleAnimation(SceneObject& root, float time) const;
  // `time` mapped into the clip by its wrap mode: Loop wraps, PingPong bounces, the others clamp.
  float WrapTime(float time) const;

  // The clip's animation events, in the order they were added (firing sorts them by time).
  const std::vector<AnimationEvent>& Events() const { return events_; }
  void AddEvent(AnimationEvent event) { events_.push_back(std::move(event)); }
  // Replaces the whole list (the way to take an event out).
  void SetEvents(std::vector<AnimationEvent> events) { events_ = std::move(events); }

 private:
  std::string name_;                        // empty; the clip's name
  float length_ = -1;                       // -1: the latest key's time
  float frameRate_ = 30;                    // 30; authored samples per second
  WrapMode wrapMode_ = WrapMode::Default;   // Default: clamps like Once
  std::vector<TransformTrack> tracks_;      // empty; one per animated transform
  std::vector<AnimationEvent> events_;      // empty; fired by the components that play the clip
};

}  // namespace Engine
