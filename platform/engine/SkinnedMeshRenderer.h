// The skinned mesh renderer: a mesh deformed by a skeleton of transforms through its bind poses.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"

namespace Engine {

// Bone i of the renderer pairs with bind pose i of its mesh. The headless engine deforms nothing while
// drawing; BakeMesh poses the mesh on request. Main thread only.
class SkinnedMeshRenderer : public Renderer {
 public:
  const std::shared_ptr<Mesh>& SharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  // The bones in order; an entry whose object is gone reads as null.
  std::vector<Transform*> Bones() const;
  int BoneCount() const { return static_cast<int>(bones_.size()); }
  void SetBones(const std::vector<Transform*>& bones);
  // The bone the local bounds are measured in; null means the renderer's own transform.
  Transform* RootBone() const { return rootBone_.Get(); }
  void SetRootBone(Transform* bone) { rootBone_ = Handle<Transform>(bone); }
  bool UpdateWhenOffscreen() const { return updateWhenOffscreen_; }
  void SetUpdateWhenOffscreen(bool update) { updateWhenOffscreen_ = update; }
  const Bounds& LocalBounds() const { return localBounds_; }
  void SetLocalBounds(const Bounds& bounds) { localBounds_ = bounds; }

  // Poses the shared mesh by the bones' current world matrices into `out`, in the renderer's space with
  // its position and rotation taken out but its world scale left in. Refused (logged, `out` unchanged)
  // without a mesh, with a bone that is gone or missing, or with a weight naming a bone beyond the
  // bones or the bind poses.
  bool BakeMesh(Mesh& out) const;

  std::shared_ptr<Mesh> DrawnMesh() const override { return mesh_; }
  // The local bounds moved by the root bone's (else the renderer's) local-to-world matrix.
  Bounds WorldBounds() const override;

 private:
  std::shared_ptr<Mesh> mesh_;               // null; the mesh deformed
  std::vector<Handle<Transform>> bones_;     // empty; the skeleton, bone i for bind pose i
  Handle<Transform> rootBone_;               // null; the bounds' space
  bool updateWhenOffscreen_ = false;         // false; keep skinning while no camera sees it
  Bounds localBounds_;                       // zero box; bounds in the root bone's space
};

}  // namespace Engine
