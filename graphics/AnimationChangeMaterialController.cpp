// Material switch at a frame of a clip.
#include "graphics/AnimationChangeMaterialController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberCast.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Core {

// Times a named clip with its own counter and swaps the mesh's shared material when the chosen
// frame comes up. Waking finds the components, enabling rewinds the counter, and each update first
// handles a clip change, then advances the time.
void AnimationChangeMaterialController::OnWake() {
  ani = Engine::Handle<Engine::Animation>(Owner()->GetComponent<Engine::Animation>());
  skinMesh = Engine::Handle<Engine::SkinnedMeshRenderer>(Owner()->GetComponent<Engine::SkinnedMeshRenderer>());
}

void AnimationChangeMaterialController::OnEnable() {
  // The clip last seen is kept, so the same clip goes on with the length and frame rate already
  // measured.
  time = 0;
  if (originMateiral) SetMaterial(originMateiral);
}

void AnimationChangeMaterialController::SetMaterial(const std::shared_ptr<Engine::Material>& material) {
  if (auto* mesh = skinMesh.Get()) mesh->SetSharedMaterial(material);
}

void AnimationChangeMaterialController::OnUpdate() {
  auto* animation = ani.Get();
  if (!changeMaterial || animationName.empty() || animation == nullptr) return;
  const auto& clip = animation->Clip();
  if (clip != ac) {
    ac = clip;
    time = 0;
    if (clip && clip->Name() == animationName) {
      if (originMateiral) SetMaterial(originMateiral);
      clipLength = clip->Length();
      frameRate = 1.0f / clip->FrameRate();
      // Saturating: a very long clip must not wrap the 16-bit count.
      const int frames = SaturatingToInt(std::ceil(clipLength / frameRate));
      totalFrames = static_cast<std::int16_t>(std::clamp(frames, 0, static_cast<int>(std::numeric_limits<std::int16_t>::max())));
    }
  }
  if (!clip || clip->Name() != animationName) return;
  time += Engine::Time::DeltaTime();
  // At 4 frames per second a one-second clip has 4 frames: 0.6 s gives frame 2, and from 1 s on
  // the last frame, 3, is held.
  const int frame = time >= clipLength ? totalFrames - 1 : SaturatingToInt(time / frameRate);
  if (frame == changeMaterialFrame) SetMaterial(changeMaterial);
}

}  // namespace Core
