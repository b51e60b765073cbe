// Sets the depth-texture mode of the camera on its object by quality tier when it wakes, then removes itself.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"

// At the high tier the camera gets `depthTextureMode`, below it none.
class CameraDepthTextureMode : public Engine::Component {
 public:
  int depthTextureMode = Engine::DepthTextureMode::None;  // none; the engine's flags: depth 1, depth and normals 2, motion vectors 4

 protected:
  void OnWake() override;
};
