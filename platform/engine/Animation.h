// The legacy animation component: named animation states, each with the length of its clip, and the
// keyframed clips it plays onto its object's transforms.
#pragma once

#include <memory>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace Engine {

// One state of an Animation: a clip under a name.
struct AnimationState {
  std::string name;  // the state's name
  float length = 0;  // seconds the clip lasts
  std::shared_ptr<AnimationClip> clip;  // null for a state known by its length only
};

// When the component animates: always, or only while one of the object's renderers was drawn.
enum class AnimationCullingType { AlwaysAnimate = 0, BasedOnRenderers = 1 };

// The headless engine samples nothing: the component records its states so that the game can read
// their lengths. Templates and scenes add it as the type "Animation" with the field "clips", an array
// of {"name", "length"} (registered while the program links this type). Main thread.
class Animation : public Component {
 public:
  ~Animation() override;

  // Adds a state, or replaces the length of the state of that name. A negative length counts as 0.
  void AddClip(const std::string& name, float length);
  // The state of that name, or null. Valid until the state list changes.
  const AnimationState* GetState(const std::string& name) const;
  const std::vector<AnimationState>& States() const { return states_; }

  // Adds a state playing `clip` under `name` (replacing a state of that name); a null clip is refused.
  void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
  // The clip of a state, or null.
  std::shared_ptr<AnimationClip> GetClip(const std::string& name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The default clip: what Play() plays and what a playing object starts with.
  const std::shared_ptr<AnimationClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<AnimationClip> clip) { clip_ = std::move(clip); }
  AnimationCullingType CullingType() const { return cullingType_; }
  void SetCullingType(AnimationCullingType type) { cullingType_ = type; }
  bool PlayAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool play) { playAutomatically_ = play; }

  // Plays the default clip (or the named state's) from its start; false when there is none.
  bool Play();
  bool Play(const std::string& name);
  void Stop() { playing_ = nullptr; }
  bool IsPlaying() const { return playing_ != nullptr; }
  // Seconds into the clip playing.
  float PlayingTime() const { return time_; }

 protected:
  void OnStart() override;
  // While playing, enabled and active: time advances by the frame's delta and the clip is sampled
  // (wrapped by its wrap mode); a clip that does not loop stops once past its end, its last pose held.
  // The clip's animation events between the last time and the new one are sent to the object (those at
  // 0 with the first step), whether or not the pose was sampled.
  void OnUpdate() override;

 private:
  bool Animates() const;
  bool StartPlaying(std::shared_ptr<AnimationClip> clip);

  std::vector<AnimationState> states_;  // in order of adding
  std::shared_ptr<AnimationClip> clip_;                // null; the default clip
  std::shared_ptr<AnimationClip> playing_;             // null; the clip playing
  float time_ = 0;                                     // 0; seconds into `playing_`
  bool fresh_ = false;                                 // false; no step since the play began
  AnimationCullingType cullingType_ = AnimationCullingType::AlwaysAnimate;  // always animates
  bool playAutomatically_ = true;                      // true; plays the default clip when it starts
};

}  // namespace Engine
