// Skinned mesh renderers: bones, bounds in the root bone's space, and baking a posed mesh.
#include "platform/engine/SkinnedMeshRenderer.h"

#include <algorithm>
#include <string>

#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Skinning.h"

namespace Engine {

// Keeps a skeleton as handles to transforms and derives world bounds or, on request, a posed copy
// of the mesh from it. BakeMesh builds one matrix for each pair of bone and bind pose, then hands
// them to SkinMesh, which checks the weights and does the vertex work.
std::vector<Transform*> SkinnedMeshRenderer::Bones() const {
  std::vector<Transform*> bones;
  bones.reserve(bones_.size());
  for (const auto& bone : bones_) bones.push_back(bone.Get());
  return bones;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
  bones_.clear();
  bones_.reserve(bones.size());
  for (Transform* bone : bones) bones_.emplace_back(bone);
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
  const Transform* space = RootBone();
  if (space == nullptr && Owner() != nullptr) space = Owner()->GetTransform();
  Matrix4x4 world = space != nullptr ? space->LocalToWorldMatrix() : Matrix4x4::Identity();
  return localBounds_.Transformed(world);
}

bool SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
  std::string who = "SkinnedMeshRenderer '" + (Owner() != nullptr ? Owner()->Name() : std::string()) + "'";
  if (mesh_ == nullptr) {
    LogConsole::LogError(who + ": no mesh to bake");
    return false;
  }
  // SkinMesh clears its output before copying the remaining streams from the source, so the two
  // must be different meshes.
  if (&out == mesh_.get()) {
    LogConsole::LogError(who + ": cannot bake into its own shared mesh");
    return false;
  }
  const auto& bindposes = mesh_->Bindposes();
  // Bones without a bind pose (or the reverse) cannot be used: only the common prefix is addressable.
  std::size_t usable = std::min(bones_.size(), bindposes.size());
  Matrix4x4 space = Matrix4x4::Identity();
  if (Owner() != nullptr) {
    const Transform* own = Owner()->GetTransform();
    // Scale is fixed at one so that inverting this matrix removes only position and rotation.
    space = Matrix4x4::TRS(own->Position(), own->Rotation(), Vector3::One()).Inverse();
  }
  // With 5 bones and 3 bind poses there are 3 matrices, and SkinMesh refuses a weight naming bone
  // 3.
  std::vector<Matrix4x4> matrices(usable);
  for (std::size_t i = 0; i < usable; ++i) {
    const Transform* bone = bones_[i].Get();
    if (bone == nullptr) {
      LogConsole::LogError(who + ": bone " + std::to_string(i) + " is gone");
      return false;
    }
    // Applied right to left: mesh space to bone space, bone to world, world to the renderer's
    // unscaled space.
    matrices[i] = space * bone->LocalToWorldMatrix() * bindposes[i];
  }
  return SkinMesh(*mesh_, matrices, out, who.c_str());
}

}  // namespace Engine
