// Crowd characters: set-up at wake, advancing time and frames, drawing, and the way out.
#include "graphics/MorphAnimation.h"

#include <string>

#include "graphics/MorphAnimationClip.h"
#include "graphics/MorphBehaviour.h"
#include "graphics/MorphEngine.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Time.h"

namespace Core {
namespace {

// The first skinned mesh renderer on `object` or below it, depth first in child order.
Engine::SkinnedMeshRenderer* FindSkinned(Engine::SceneObject& object) {
  // The object itself is tested before its children, so a renderer on the character wins over one
  // deeper down.
  if (auto* smr = object.GetComponent<Engine::SkinnedMeshRenderer>()) return smr;
  for (Engine::SceneObject* child : object.Children())
    if (auto* smr = FindSkinned(*child)) return smr;
  return nullptr;
}

}  // namespace

// Swaps the skinned character for a plain mesh display and registers it with the driver of its
// source mesh. The handles are stored before the character is passed on, because the driver reads
// them through Anim() and Smr().
void MorphAnimation::OnWake() {
  Engine::SceneObject* character = Owner();
  Engine::SkinnedMeshRenderer* skinned = FindSkinned(*character);
  Engine::Animation* legacy = character->GetComponent<Engine::Animation>();
  if (skinned == nullptr || skinned->SharedMesh() == nullptr || legacy == nullptr) {
    Engine::LogConsole::LogError("MorphAnimation: \"" + character->Name() + "\" needs " +
                                 (legacy == nullptr ? "a legacy animation component on its object"
                                                    : "a skinned mesh renderer with a mesh"));
    SetEnabled(false);
    return;
  }
  smr = Engine::Handle<Engine::SkinnedMeshRenderer>(skinned);
  if (Engine::Transform* rootBone = skinned->RootBone()) rootBone->Owner()->SetActive(false);
  skinned->SetEnabled(false);
  anim = Engine::Handle<Engine::Animation>(legacy);
  // Disabled so that it does not animate by itself; Advance still reads its clip to know what to
  // show.
  legacy->SetEnabled(false);
  legacy->SetCullingType(Engine::AnimationCullingType::BasedOnRenderers);

  auto display = Engine::SceneObject::Create("");
  display->SetParent(skinned->Owner(), false);  // identity local pose under the renderer
  auto* filter = display->AddComponent<Engine::MeshFilter>();
  filter->SetSharedMesh(skinned->SharedMesh());
  display->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(skinned->SharedMaterials());
  meshFilter = Engine::Handle<Engine::MeshFilter>(filter);

  if (MorphEngine::Instance() == nullptr) MorphEngine::CreateInstance();
  if (MorphEngine* engine = MorphEngine::Instance())
    if (MorphBehaviour* behaviour = engine->GetMorphBehaviour(*this)) {
      morph = Engine::Handle<MorphBehaviour>(behaviour);
      behaviour->Registory(*this);
    }
}

// Enabling again starts the current clip from 0 s, as Advance sees no clip change and just adds to
// the reset time.
void MorphAnimation::OnEnable() { Restart(0); }

void MorphAnimation::Restart(float at) {
  time = at;
  nextFrame = 0;
  nowFrame = -1;  // the next draw shows the new frame even when its number equals the old one
}

bool MorphAnimation::DisplayActive() const {
  Engine::MeshFilter* filter = meshFilter.Get();
  return filter != nullptr && filter->Owner() != nullptr && filter->Owner()->ActiveInHierarchy();
}

// Moves the clock and marks the frame needed, without touching the display. The driver calls it
// for the active characters before recycling meshes, and Draw afterwards.
void MorphAnimation::Advance() {
  Engine::Animation* legacy = anim.Get();
  MorphBehaviour* behaviour = morph.Get();
  if (legacy == nullptr || behaviour == nullptr) return;
  if (legacy->Clip() != ac) {
    ac = legacy->Clip();
    // On a clip change the offset is the starting time itself: with StartTime 0.5 the new clip
    // begins at 0.5 s, with no delta added.
    Restart(startTime_);
    startTime_ = 0;
    // The count moves from the old cache to the new one, so each character counts towards one
    // cache at a time.
    if (clip != nullptr) clip->SetRefCount(clip->RefCount() - 1);
    clip = behaviour->GetClip(ac);
    if (clip == nullptr) return;
    clip->SetRefCount(clip->RefCount() + 1);
  } else {
    // The offset is added once and is not scaled by speed: time 2.0, delta 0.02, speed 1.5 and
    // offset 0.5 give 2.53.
    time += Engine::Time::DeltaTime() * speed_ + startTime_;
    startTime_ = 0;
    if (clip == nullptr) return;
  }
  nextFrame = clip->TimeToFrame(time);
  // The mark keeps this frame's mesh from going back to the pool before Draw uses it.
  clip->OrderFrame(nextFrame);
}

void MorphAnimation::Draw() {
  // An unchanged frame needs no work because its mesh is still on the filter. The driver check
  // also matters: `clip` is a raw pointer into it and must not be used once the driver is gone.
  if (clip == nullptr || ac == nullptr || nowFrame == nextFrame || morph.Get() == nullptr) return;
  Engine::MeshFilter* filter = meshFilter.Get();
  Engine::SkinnedMeshRenderer* skinned = smr.Get();
  if (filter == nullptr || skinned == nullptr) return;
  clip->DrawFrame(nextFrame, *filter, *skinned, *ac, *Owner());
  nowFrame = nextFrame;
}

void MorphAnimation::OnDestroy() {
  if (Engine::Animation* legacy = anim.Get()) {
    legacy->Stop();
    legacy->SetEnabled(false);
    legacy->SetClip(nullptr);
  }
  if (Owner() != nullptr) Owner()->SetActive(false);
  // Tells the driver to drop its entry; the handle is null when wake refused the character or the
  // driver has gone.
  if (MorphBehaviour* behaviour = morph.Get()) behaviour->UnRegistory(*this);
}

}  // namespace Core
