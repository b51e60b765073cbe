// The scene singleton of baked crowd animation: one driver per source mesh, held by a count of users.
#pragma once

#include <unordered_map>

#include "core/SingletonBehaviour.h"
#include "graphics/MorphBehaviour.h"

namespace Core {

class MorphAnimation;

// Lives on an object named "MorphEngine", made on demand. Main thread only.
class MorphEngine : public SingletonBehaviour<MorphEngine> {
 public:
  // Makes the object "MorphEngine" with this component when there is no instance.
  static void CreateInstance();
  void Retain() { ++refCount; }
  // One user fewer; at zero or below the component is destroyed (the object stays).
  void Release();
  int RefCount() const { return refCount; }
  // The behaviour of the character's source mesh, made on first request; null without a source mesh.
  MorphBehaviour* GetMorphBehaviour(MorphAnimation& character);

 protected:
  void OnWake() override;
  void OnDestroy() override;

 private:
  std::unordered_map<int, Engine::Handle<MorphBehaviour>> behaviours;  // by source mesh instance id
  int refCount = 0;                                                    // 0; users
};

}  // namespace Core
