// Hidden reflection cameras of planar mirrors.
#include "graphics/ReflectionCameras.h"

#include "platform/engine/Skybox.h"

namespace PlanarReflection {

// Keeps a table from each viewer camera to its hidden reflection camera, and manages the square
// texture a mirror renders into. Both sides are held by handles, so either camera may vanish
// first: Find then gives null for a lost reflection, and ForgetViewersGone clears entries whose
// viewer is lost. Make does not add to the table; Record has to follow before Find can return the
// new camera.
Engine::Camera* ReflectionCameras::Find(const Engine::Camera* viewer) const {
  if (viewer == nullptr) return nullptr;
  auto found = cameras.find(viewer->InstanceId());
  return found == cameras.end() ? nullptr : found->second.reflection.Get();
}

// The viewer must not be null. Recording a viewer again replaces its entry without destroying the
// earlier reflection camera.
void ReflectionCameras::Record(Engine::Camera* viewer, Engine::Camera* reflection) {
  cameras[viewer->InstanceId()] = {Engine::Handle<Engine::Camera>(viewer), Engine::Handle<Engine::Camera>(reflection)};
}

void ReflectionCameras::ForgetViewersGone() {
  for (auto it = cameras.begin(); it != cameras.end();) {
    if (it->second.viewer) {
      ++it;
      continue;
    }
    if (auto* reflection = it->second.reflection.Get()) Engine::SceneObject::DestroyNow(reflection->Owner());
    // erase returns the next entry, which is why the loop header does not advance the iterator
    // itself.
    it = cameras.erase(it);
  }
}

void ReflectionCameras::DestroyAll(bool now) {
  // A reflection camera may already be gone (destroyed with its viewer or the scene): only those that
  // still exist are destroyed.
  for (auto& [id, entry] : cameras)
    if (auto* reflection = entry.reflection.Get()) {
      if (now)
        Engine::SceneObject::DestroyNow(reflection->Owner());
      else
        Engine::SceneObject::Destroy(reflection->Owner());
    }
  cameras.clear();
}

Engine::Camera* ReflectionCameras::Make(const std::string& name, const Engine::Transform& pose) {
  auto object = Engine::SceneObject::Create(name);
  auto* camera = object->AddComponent<Engine::Camera>();
  object->AddComponent<Engine::Skybox>();
  camera->SetEnabled(false);
  object->GetTransform()->SetPosition(pose.Position());
  object->GetTransform()->SetRotation(pose.Rotation());
  object->AddComponent<Engine::FlareLayer>();
  return camera;
}

bool EnsureTexture(std::shared_ptr<Engine::RenderTexture>& texture, int& madeSize, int size,
                   Engine::RenderTextureFormat format, int antiAliasing) {
  // Only the size is compared, so a change of format or anti-aliasing alone keeps the existing
  // texture.
  if (texture && madeSize == size) return false;
  ReturnTexture(texture);
  texture = Engine::RenderTexture::GetTemporary(size, size, 16, format, Engine::RenderTextureReadWrite::Default,
                                                antiAliasing);
  texture->SetName("__MirrorReflection");
  texture->settings.isPowerOfTwo = true;
  madeSize = size;
  return true;
}

void ReturnTexture(std::shared_ptr<Engine::RenderTexture>& texture) {
  if (texture) Engine::RenderTexture::ReleaseTemporary(texture);
  // Clearing the caller's pointer makes the next EnsureTexture create a texture even if the size
  // is the same.
  texture.reset();
}

}  // namespace PlanarReflection
