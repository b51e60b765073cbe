// A ground or water mirror that renders the reflection seen by whichever camera draws it into "_MirrorTex".
#pragma once

#include <memory>

#include "graphics/ReflectionCameras.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CameraCallbacks.h"
#include "platform/engine/Component.h"
#include "platform/engine/RenderTexture.h"

// Main thread; the pass runs when the engine is about to draw this object for a camera. Each viewer camera
// gets a stand-alone hidden reflection camera "Mirror Camera"; those of viewers that are gone are destroyed
// at the next pass, and all of them when the component is disabled.
class BakeMirror : public Engine::Component, public Engine::CameraCallbacks {
 public:
  bool IsOrthographic = true;        // true; the reflection camera renders orthographic
  int m_TextureSize = 1024;          // 1024; reflection texture side, pixels
  float m_ClipPlaneOffset = 0.07f;   // 0.07; moves the clip plane along the normal (with the water height)
  float m_WaterHeight = 0;           // 0; height of the reflecting surface above the object, along its up
  int m_ReflectLayers = -1;          // all layers; what the reflection shows (layer 4 never)

  void OnWillRenderObject() override;
  // The reflection camera recorded for `viewer`, or null.
  Engine::Camera* ReflectionCameraFor(const Engine::Camera* viewer) const;
  int ReflectionCameraCount() const { return m_ReflectionCameras.Count(); }
  const std::shared_ptr<Engine::RenderTexture>& ReflectionTexture() const { return m_ReflectionTexture; }

 protected:
  void OnDisable() override;

 private:
  Engine::Camera* CreateMirrorObjects(Engine::Camera* viewer);

  PlanarReflection::ReflectionCameras m_ReflectionCameras;     // the reflection camera of each viewer camera
  int m_OldReflectionTextureSize = 0;                          // 0; side of the texture held
  std::shared_ptr<Engine::RenderTexture> m_ReflectionTexture;  // null; a temporary, held until disabled

  static inline bool s_InsideRendering = false;  // a reflection render is under way (no nested reflections)
};
