// The visibility callbacks a component receives when a renderer of its object is first or last seen by a camera.
#pragma once

namespace Engine {

// Mixed into a Component; RendererVisibility (RendererVisibility.h) calls these on the active and
// enabled components of the renderer's object.
class VisibilityReceiver {
 public:
  virtual ~VisibilityReceiver() = default;
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
};

}  // namespace Engine
