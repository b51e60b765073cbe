// The frame cache of one animation clip for one source mesh: posed positions baked on first need and
// frame meshes lent from the source mesh's pool while some character shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ExpirationReference.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/SkinnedMeshRenderer.h"

namespace Core {

// The pool of frame meshes shared by every clip of one source mesh.
using MorphMeshPool = std::vector<std::shared_ptr<Engine::Mesh>>;

// Frame numbers are guarded: a clip always has between 1 and 32,767 frames (a zero-length clip has
// its pose at time 0 as its one frame, a longer clip is cut at 32,767 frames, both logged), negative or
// NaN times give frame 0, and every frame number is wrapped into the clip before it is used.
// Internal to the baked crowd animation. Main thread only.
class MorphAnimationClip : public ExpirationReference {
 public:
  static constexpr int kMaxFrames = 32767;

  MorphAnimationClip(std::shared_ptr<Engine::Mesh> sharedMesh, const Engine::AnimationClip& clip,
                     std::shared_ptr<MorphMeshPool> recycles);

  int NameHash() const { return nameHash_; }
  void SetNameHash(int hash) { nameHash_ = hash; }
  std::int16_t TotulFrames() const { return totulFrames; }
  float FrameRate() const { return frameRate; }
  float Length() const { return length; }
  bool IsOnce() const { return isOnce; }

  // The frame shown at `time` seconds, unwrapped (a clip that plays once holds its last frame).
  int TimeToFrame(float time) const;
  // Marks the frame (wrapped) as asked for in this pass.
  void OrderFrame(int frame);
  // Frames not asked for in this pass give their meshes back to the pool; their baked positions stay.
  void RecycleMesh();
  // Shows the frame (wrapped) on `meshFilter`: its mesh when lent out, else a pooled or new mesh with
  // the baked positions, baking them first (posing `character` by `clip` through `smr`) when needed.
  void DrawFrame(int frame, Engine::MeshFilter& meshFilter, Engine::SkinnedMeshRenderer& smr,
                 const Engine::AnimationClip& clip, Engine::SceneObject& character);
  // Gives every frame mesh back to the pool and lets go of the pool and the source mesh.
  void Dispose();

  // Tests: the mesh lent out for a frame (null when none), and whether its positions are baked.
  std::shared_ptr<Engine::Mesh> FrameMesh(int frame) const;
  bool IsBaked(int frame) const { return baked[Wrap(frame)]; }

 private:
  std::size_t Wrap(int frame) const;

  int nameHash_ = 0;                                  // 0; the engine clip's hash code
  std::shared_ptr<Engine::Mesh> sharedMesh;           // the source mesh
  std::shared_ptr<MorphMeshPool> recycles;            // the behaviour's pool
  std::vector<std::shared_ptr<Engine::Mesh>> meshs;   // per frame: the mesh lent out, or null
  std::vector<bool> ordered;                          // per frame: asked for in the current pass
  std::vector<std::vector<Engine::Vector3>> verts;    // per frame: baked positions
  std::vector<bool> baked;                            // per frame: `verts` holds its positions
  float length = 0;                                   // clip length, seconds
  std::int16_t totulFrames = 1;                       // frame count, 1 to 32,767
  float frameRate = 0;                                // seconds per frame
  bool isOnce = false;                                // the clip does not loop
};

}  // namespace Core
