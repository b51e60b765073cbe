// The per-source-mesh driver of baked crowd animation: advances its characters, recycles unused frame
// meshes and draws, once per frame.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "graphics/MorphAnimationClip.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Component.h"
#include "platform/engine/Mesh.h"

namespace Core {

class MorphAnimation;

// A component on the engine's object, one per source mesh. Characters are held by weak handles: one
// destroyed without unregistering is skipped and dropped. Internal to the baked crowd animation.
class MorphBehaviour : public Engine::Component {
 public:
  // Takes the source mesh of `character`; the clip list's capacity is the character's clip count.
  void Initialization(MorphAnimation& character);
  void Registory(MorphAnimation& character);
  void UnRegistory(MorphAnimation& character);
  // The frame cache of `clip` for this source mesh, made on first request; null for a null clip.
  MorphAnimationClip* GetClip(const std::shared_ptr<Engine::AnimationClip>& clip);

  const std::shared_ptr<Engine::Mesh>& SharedMesh() const { return sharedMesh; }
  // Tests: the frame caches, the registered characters still alive, and the pool.
  const std::vector<std::unique_ptr<MorphAnimationClip>>& Clips() const { return clips; }
  std::size_t AnimationCount() const;
  const MorphMeshPool& Recycles() const { return *recycles; }

 protected:
  // Advances every registered character whose display is active, recycles the frames no one asked
  // for, then draws them.
  void OnLateUpdate() override;
  // Destroys every registered character's component, disposes the clips and empties the pool.
  void OnDestroy() override;

 private:
  std::vector<MorphAnimation*> LiveAnimations();

  std::shared_ptr<Engine::Mesh> sharedMesh;                     // the source mesh
  std::vector<std::unique_ptr<MorphAnimationClip>> clips;       // frame caches by clip, owned
  std::list<Engine::Handle<MorphAnimation>> animations;         // characters in registration order
  std::shared_ptr<MorphMeshPool> recycles = std::make_shared<MorphMeshPool>();  // frame-mesh pool
};

}  // namespace Core
