// Switches a skinned mesh to another material at a given frame of a named legacy clip.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/SkinnedMeshRenderer.h"

namespace Core {

// Main thread. While the animation's default clip is the named one, the frame reached is counted from
// the clip's frame rate; at `changeMaterialFrame` the skinned mesh takes `changeMaterial`. A new clip (or
// enabling) puts `originMateiral` back.
class AnimationChangeMaterialController : public Engine::Component {
 public:
  std::shared_ptr<Engine::Material> originMateiral;     // null; the usual material
  std::shared_ptr<Engine::Material> changeMaterial;     // null; the material switched to
  std::string animationName;                            // empty; the clip watched
  std::int32_t changeMaterialFrame = 0;                 // 0; the frame of the switch
  Engine::Handle<Engine::SkinnedMeshRenderer> skinMesh; // the skinned mesh on this object, found at wake
  Engine::Handle<Engine::Animation> ani;                // the legacy animation on this object, found at wake
  std::shared_ptr<Engine::AnimationClip> ac;            // null; the default clip last seen
  float time = 0;                                       // 0; seconds into the watched clip
  std::int16_t totalFrames = 0;                         // 0; frames of the watched clip (saturated)
  float frameRate = 0;                                  // 0; seconds per frame of the watched clip
  float clipLength = 0;                                 // 0; seconds the watched clip lasts

 protected:
  void OnWake() override;
  void OnEnable() override;
  void OnUpdate() override;

 private:
  void SetMaterial(const std::shared_ptr<Engine::Material>& material);
};

}  // namespace Core
