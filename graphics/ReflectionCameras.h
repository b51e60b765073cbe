// The hidden reflection cameras a planar mirror keeps, one per viewer camera, and the texture they render into.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/SceneObject.h"

namespace PlanarReflection {

// Main thread.
class ReflectionCameras {
 public:
  // The reflection camera recorded for `viewer` that still exists, or null.
  Engine::Camera* Find(const Engine::Camera* viewer) const;
  void Record(Engine::Camera* viewer, Engine::Camera* reflection);
  int Count() const { return static_cast<int>(cameras.size()); }
  // Destroys the reflection cameras of viewers that are gone, at once.
  void ForgetViewersGone();
  // Destroys the object of every recorded reflection camera that still exists (now, or at the end of the
  // frame) and forgets them all.
  void DestroyAll(bool now);

  // A new disabled camera object `name` holding a camera, a skybox and a flare layer, at `pose`'s position
  // and rotation (it renders only on request).
  static Engine::Camera* Make(const std::string& name, const Engine::Transform& pose);

 private:
  struct Entry {
    Engine::Handle<Engine::Camera> viewer;      // the viewer camera
    Engine::Handle<Engine::Camera> reflection;  // its reflection camera
  };
  std::map<int, Entry> cameras;  // by the viewer camera's instance id
};

// The mirror's texture: (re)made as a square temporary of `size` with a 16-bit depth buffer named
// "__MirrorReflection", marked power of two, when there is none or its size changed (the old one is returned
// to the pool); true when a new texture was made, for the mirror to add its own settings.
bool EnsureTexture(std::shared_ptr<Engine::RenderTexture>& texture, int& madeSize, int size,
                   Engine::RenderTextureFormat format, int antiAliasing);
void ReturnTexture(std::shared_ptr<Engine::RenderTexture>& texture);

}  // namespace PlanarReflection
