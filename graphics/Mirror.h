// A planar mirror that renders the reflection seen by one assigned camera into a texture its materials sample as "_Ref".
#pragma once

#include <memory>
#include <vector>

#include "graphics/ReflectionCameras.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CameraCallbacks.h"
#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Skybox.h"

// Main thread; the pass runs when the engine is about to draw this object for a camera. The reflection
// camera is a hidden child "MirrorCamera" of the viewer camera, shared by every mirror reflecting for it.
class Mirror : public Engine::Component, public Engine::CameraCallbacks {
 public:
  bool m_DisablePixelLights = true;    // true; no per-pixel lights during the reflection render
  int m_TextureSize = 256;             // 256; reflection texture side, pixels
  float m_ClipPlaneOffset = 0.015f;    // 0.015; moves the reflection and clip planes along the normal
  bool m_IsFlatMirror = true;          // true; the plane faces world up, else it faces from the camera to the mirror
  int m_ReflectLayers = -1;            // all layers; what the reflection shows
  Engine::Handle<Engine::Camera> cam;  // null; the camera reflected for (set in the scene)

  void OnWillRenderObject() override;
  // The reflection camera recorded for `viewer`, or null.
  Engine::Camera* ReflectionCameraFor(const Engine::Camera* viewer) const;
  const std::shared_ptr<Engine::RenderTexture>& ReflectionTexture() const { return m_ReflectionTexture; }

 protected:
  void OnDestroy() override;

 private:
  Engine::Camera* CreateMirrorObjects(Engine::Camera* viewer);
  void UpdateCameraModes(Engine::Camera* source, Engine::Camera* destination);
  Engine::Skybox* GetPreCamSky(Engine::Camera* camera);
  Engine::Skybox* GetPreRefCamSky(Engine::Camera* camera);

  PlanarReflection::ReflectionCameras m_ReflectionCameras;  // the reflection camera of each viewer camera
  std::shared_ptr<Engine::RenderTexture> m_ReflectionTexture;  // null; a temporary, held until destroyed
  int m_OldReflectionTextureSize = 0;                     // 0; side of the texture held
  Engine::Handle<Engine::Renderer> _mRenderCache;         // the object's renderer, looked up once
  bool _mRenderLooked = false;                            // false; the renderer was looked up
  std::vector<std::shared_ptr<Engine::Material>> _mShareMaterial;  // the renderer's shared materials, looked up while empty
  Engine::Handle<Engine::Camera> _mPreCam, _mPreRefCam;   // the cameras last asked for their skybox
  Engine::Handle<Engine::Skybox> _mPreCamSky, _mPreRefCamSky;  // those skyboxes

  static inline bool s_InsideRendering = false;  // a reflection render is under way (no nested reflections)
};
