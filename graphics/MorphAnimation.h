// The component put on a crowd character: hides its skeleton and skinned renderer and shows baked
// frames of its current clip on a plain mesh renderer instead.
#pragma once

#include <memory>

#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SkinnedMeshRenderer.h"

namespace Core {

class MorphAnimationClip;
class MorphBehaviour;

// The clip playing is the default clip of the legacy animation component on the character's object;
// changing it restarts at StartTime. A character needs a skinned mesh renderer on its object or below
// and a legacy animation component on its object: without them it is refused with an error and the
// component disables itself. Main thread only.
class MorphAnimation : public Engine::Component {
 public:
  // One-shot offset in seconds, consumed by the next advance.
  float StartTime() const { return startTime_; }
  void SetStartTime(float seconds) { startTime_ = seconds; }
  // Playback rate.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Used by the behaviour.
  Engine::SkinnedMeshRenderer* Smr() const { return smr.Get(); }
  Engine::Animation* Anim() const { return anim.Get(); }
  // Whether its display child is active in the hierarchy (inactive ones are neither advanced nor drawn).
  bool DisplayActive() const;
  void Advance();
  void Draw();

  // Tests: the frame number last shown and the one to show, the seconds into the clip, the display.
  int NowFrame() const { return nowFrame; }
  int NextFrame() const { return nextFrame; }
  float PlayTime() const { return time; }
  Engine::MeshFilter* Display() const { return meshFilter.Get(); }

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  // Starts showing the clip afresh: nothing shown counts as the current frame.
  void Restart(float at);

  Engine::Handle<Engine::SkinnedMeshRenderer> smr;   // null; the first one on the character or below
  Engine::Handle<Engine::Animation> anim;            // null; on the character's own object
  Engine::Handle<Engine::MeshFilter> meshFilter;     // null; on the display child made at wake
  std::shared_ptr<Engine::AnimationClip> ac;         // null until the first frame; the clip shown
  Engine::Handle<MorphBehaviour> morph;              // null; driver of the source mesh, weak
  MorphAnimationClip* clip = nullptr;                // null; frame cache of `ac`, owned by `morph`
  float startTime_ = 0;                              // 0; one-shot offset, seconds
  float speed_ = 1;                                  // 1; playback rate
  float time = 0;                                    // 0; seconds into the clip
  int nowFrame = -1;                                 // -1; frame number last shown
  int nextFrame = 0;                                 // 0; frame number to show
};

}  // namespace Core
