// The callbacks a camera sends to the components of its own object, and to the objects it draws.
#pragma once

#include <memory>

#include "platform/engine/RenderTexture.h"

namespace Engine {

// A component takes part in a camera's render by also deriving from this. While a camera renders
// (Camera::Render), in this order:
//  1. OnPreCull on the camera's own enabled components;
//  2. OnWillRenderObject on the enabled components of every object whose renderer the camera will draw
//     (Camera::Current() is the rendering camera);
//  3. OnPreRender on the camera's own components, then the global pre-render notification;
//  4. the renderers are drawn into the camera's target (read after step 3, so a pre-render callback may
//     redirect it);
//  5. OnPostRender on the camera's own components, then the global post-render notification;
//  6. when one or more of the camera's enabled components has WantsRenderImage, each in order of adding
//     gets OnRenderImage(source, destination): the first source is a temporary the camera drew into,
//     each destination a temporary, the last destination the camera's target (null: the screen).
// Another camera's Render may be called from any of these callbacks; callbacks of one camera are never
// re-entered by a render of the same camera.
class CameraCallbacks {
 public:
  virtual ~CameraCallbacks() = default;

  virtual void OnPreCull() {}
  virtual void OnWillRenderObject() {}
  virtual void OnPreRender() {}
  virtual void OnPostRender() {}
  // Whether OnRenderImage takes part in the image chain.
  virtual bool WantsRenderImage() const { return false; }
  // Writes the post-processed `source` into `destination` (null: the screen). Every implementation
  // writes the destination, even when it cannot do its work (then it copies the source): an unwritten
  // destination is a black frame.
  virtual void OnRenderImage(const std::shared_ptr<RenderTexture>& /*source*/,
                             const std::shared_ptr<RenderTexture>& /*destination*/) {}
};

}  // namespace Engine
