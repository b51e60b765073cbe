// Crowd drivers: registration, clip caches by clip, and the late-frame advance, recycle and draw.
#include "graphics/MorphBehaviour.h"

#include <algorithm>

#include "graphics/MorphAnimation.h"
#include "platform/engine/SceneObject.h"

namespace Core {

// Drives all characters that share one source mesh, owning their clip caches and the mesh pool
// behind them. Initialization takes the source mesh from a character and must come before GetClip,
// which passes that mesh to each new cache. Every late update advances the active characters,
// recycles and then draws.
void MorphBehaviour::Initialization(MorphAnimation& character) {
  if (Engine::Animation* anim = character.Anim()) clips.reserve(static_cast<std::size_t>(anim->GetClipCount()));
  if (Engine::SkinnedMeshRenderer* smr = character.Smr()) sharedMesh = smr->SharedMesh();
  recycles->reserve(30);
}

void MorphBehaviour::Registory(MorphAnimation& character) { animations.emplace_back(&character); }

void MorphBehaviour::UnRegistory(MorphAnimation& character) {
  // Entries whose character has already gone are swept out in the same pass.
  animations.remove_if([&](const Engine::Handle<MorphAnimation>& h) { return h.Get() == &character || !h; });
}

MorphAnimationClip* MorphBehaviour::GetClip(const std::shared_ptr<Engine::AnimationClip>& clip) {
  if (clip == nullptr) return nullptr;
  int hash = clip->InstanceId();
  for (const auto& existing : clips)
    if (existing->NameHash() == hash) return existing.get();
  auto made = std::make_unique<MorphAnimationClip>(sharedMesh, *clip, recycles);
  made->SetNameHash(hash);
  clips.push_back(std::move(made));
  // The pointer stays valid as the vector grows, because only the owning pointers move, not the
  // caches.
  return clips.back().get();
}

std::size_t MorphBehaviour::AnimationCount() const {
  return static_cast<std::size_t>(std::count_if(animations.begin(), animations.end(),
                                                [](const Engine::Handle<MorphAnimation>& h) { return bool(h); }));
}

// Returns a separate list, so characters may register or unregister while a caller walks it.
std::vector<MorphAnimation*> MorphBehaviour::LiveAnimations() {
  animations.remove_if([](const Engine::Handle<MorphAnimation>& h) { return !h; });
  std::vector<MorphAnimation*> live;
  live.reserve(animations.size());
  for (const auto& h : animations) live.push_back(h.Get());
  return live;
}

void MorphBehaviour::OnLateUpdate() {
  std::vector<MorphAnimation*> live = LiveAnimations();
  for (MorphAnimation* character : live)
    if (character->DisplayActive()) character->Advance();
  // Must sit between the two loops: earlier, the frames just needed would be unmarked and lose
  // their meshes; later, Draw could not reuse the freed ones.
  for (const auto& clip : clips) clip->RecycleMesh();
  for (MorphAnimation* character : live)
    if (character->DisplayActive()) character->Draw();
}

void MorphBehaviour::OnDestroy() {
  // Characters go first, while the caches they point to still exist.
  for (MorphAnimation* character : LiveAnimations()) Engine::SceneObject::Destroy(character);
  animations.clear();
  for (const auto& clip : clips) clip->Dispose();
  clips.clear();
  // Cleared last because Dispose has just put the lent meshes into this pool.
  recycles->clear();
}

}  // namespace Core
