// Frame caches: frame arithmetic, lending and recycling frame meshes, baking posed positions.
#include "graphics/MorphAnimationClip.h"

#include <cmath>
#include <string>

#include "platform/engine/LogConsole.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneObject.h"

namespace Core {

// Turns one animation clip into numbered frames and shows them as plain meshes, baking each pose
// at most once. Characters mark the frames they need, RecycleMesh returns the unmarked meshes to
// the shared pool, and DrawFrame then lends a mesh for each frame to show. Baked positions outlive
// the lent meshes, so a frame that returns is refilled without posing the character. The frame
// count is fixed here and sizes all the per-frame arrays.
MorphAnimationClip::MorphAnimationClip(std::shared_ptr<Engine::Mesh> mesh, const Engine::AnimationClip& clip,
                                       std::shared_ptr<MorphMeshPool> pool)
    : sharedMesh(std::move(mesh)), recycles(std::move(pool)) {
  length = clip.Length();
  frameRate = 1.0f / clip.FrameRate();
  isOnce = clip.GetWrapMode() != Engine::WrapMode::Loop;
  double frames = std::ceil(static_cast<double>(length) / static_cast<double>(frameRate));
  // Written as a negated test so that NaN also ends up as one frame.
  if (!(frames >= 1)) {
    Engine::LogConsole::LogWarning("MorphAnimationClip: clip '" + clip.Name() + "' has no frame; its pose at 0 s is its one frame");
    frames = 1;
  } else if (frames > kMaxFrames) {
    Engine::LogConsole::LogError("MorphAnimationClip: clip '" + clip.Name() + "' has " + std::to_string(frames) +
                                 " frames; only the first " + std::to_string(kMaxFrames) + " are used");
    frames = kMaxFrames;
  }
  // The limits above keep the value within 1 to 32,767, so the narrowing cannot overflow.
  totulFrames = static_cast<std::int16_t>(frames);
  meshs.resize(static_cast<std::size_t>(totulFrames));
  ordered.resize(static_cast<std::size_t>(totulFrames));
  verts.resize(static_cast<std::size_t>(totulFrames));
  baked.resize(static_cast<std::size_t>(totulFrames));
}

std::size_t MorphAnimationClip::Wrap(int frame) const {
  int n = totulFrames;
  // Adding n handles negative numbers: with 32 frames, -1 gives 31 and 48 gives 16.
  return static_cast<std::size_t>(((frame % n) + n) % n);
}

int MorphAnimationClip::TimeToFrame(float time) const {
  // Only clips that play once stop here; a looping one returns ever higher numbers that Wrap folds
  // back.
  if (isOnce && time >= length) return totulFrames - 1;
  if (!(time > 0)) return 0;  // negative or NaN
  return Engine::Mathf::ToInt(time / frameRate);
}

void MorphAnimationClip::OrderFrame(int frame) {
  // The array is empty after Dispose, when there is nothing to mark.
  if (!ordered.empty()) ordered[Wrap(frame)] = true;
}

void MorphAnimationClip::RecycleMesh() {
  for (std::size_t f = 0; f < meshs.size(); ++f) {
    if (ordered[f]) {
      // Clearing the mark makes it count for one pass, so a frame must be ordered again to keep
      // its mesh.
      ordered[f] = false;
    } else if (meshs[f] != nullptr) {
      if (recycles != nullptr) recycles->push_back(std::move(meshs[f]));
      meshs[f] = nullptr;
    }
  }
}

void MorphAnimationClip::DrawFrame(int frame, Engine::MeshFilter& meshFilter, Engine::SkinnedMeshRenderer& smr,
                                   const Engine::AnimationClip& clip, Engine::SceneObject& character) {
  if (meshs.empty() || sharedMesh == nullptr) return;  // disposed
  const std::size_t f = Wrap(frame);
  if (meshs[f] != nullptr) {
    // Characters on the same frame share one mesh, so it must not be altered for just one of them.
    meshFilter.SetSharedMesh(meshs[f]);
    return;
  }
  std::shared_ptr<Engine::Mesh> mesh;
  bool isNew = recycles == nullptr || recycles->empty();
  if (isNew) {
    mesh = std::make_shared<Engine::Mesh>(sharedMesh->Name() + " frame");
  } else {
    mesh = std::move(recycles->back());
    recycles->pop_back();
  }
  if (baked[f]) {
    // The index format is set before the triangles that depend on it.
    if (isNew) mesh->SetIndexFormat(sharedMesh->GetIndexFormat());
    mesh->SetVertices(verts[f]);
    if (isNew) {
      // A pooled mesh already carries the source topology; a new one gets it here.
      mesh->SetUV(0, sharedMesh->UV(0));
      mesh->SetSubMeshCount(sharedMesh->SubMeshCount());
      for (int s = 0; s < sharedMesh->SubMeshCount(); ++s) mesh->SetTriangles(sharedMesh->GetTriangles(s), s, false);
      mesh->SetNormals(sharedMesh->Normals());
      mesh->SetBounds(sharedMesh->GetBounds());
      if (mesh->VertexCount() < static_cast<int>(mesh->GetAllTriangles().size())) mesh->RecalculateTangents();
    }
    // A pooled mesh still has the bounds of the frame it last held.
    mesh->RecalculateBounds();
  } else {
    Engine::Transform* body = character.GetTransform();
    Engine::Vector3 scale = body->LocalScale();
    // Posed at unit scale so that the character's scale is not baked into positions which the
    // display, a child of the renderer, would scale again.
    body->SetLocalScale(Engine::Vector3::One());
    smr.SetSharedMesh(sharedMesh);
    // At 32 frames per second, frame 16 is sampled at 16 * 0.03125 = 0.5 s.
    clip.SampleAnimation(character, frameRate * static_cast<float>(f));
    bool ok = smr.BakeMesh(*mesh);
    // Restored before the result is tested, so a failed bake leaves the scale as it was.
    body->SetLocalScale(scale);
    if (!ok) {
      if (recycles != nullptr && !isNew) recycles->push_back(std::move(mesh));
      return;  // logged by the bake; the frame stays unbaked and nothing new is shown
    }
    mesh->SetBindposes({});
    mesh->SetBoneWeights({});
    mesh->SetColors({});
    mesh->SetNormals(sharedMesh->Normals());  // rest-pose normals
    // Only the positions are kept per frame; the rest can be taken from the source mesh.
    verts[f] = mesh->Vertices();
    baked[f] = true;
  }
  meshs[f] = mesh;
  meshFilter.SetSharedMesh(std::move(mesh));
}

std::shared_ptr<Engine::Mesh> MorphAnimationClip::FrameMesh(int frame) const {
  return meshs.empty() ? nullptr : meshs[Wrap(frame)];
}

// After this, DrawFrame returns at once and FrameMesh gives null. Meshes are handed back before
// the pool pointer is dropped, as they could not be returned later.
void MorphAnimationClip::Dispose() {
  sharedMesh = nullptr;
  ordered.clear();
  for (auto& mesh : meshs)
    if (mesh != nullptr && recycles != nullptr) recycles->push_back(std::move(mesh));
  meshs.clear();
  recycles = nullptr;
}

}  // namespace Core
