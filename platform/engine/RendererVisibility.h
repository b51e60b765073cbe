// Renderer visibility callbacks: a renderer first or last seen by a camera tells its object's components.
#pragma once

namespace Engine {

class Renderer;

// The render log does not track visibility changes; tests and the camera stand-ins report them here.
// A report that does not change the renderer's state calls nobody. Main thread only.
class RendererVisibility {
 public:
  // Calls OnBecameVisible or OnBecameInvisible on the VisibilityReceiver components of the renderer's
  // object when `visible` differs from the last report for that renderer (renderers start invisible).
  static void Report(Renderer& renderer, bool visible);
  static bool IsReportedVisible(const Renderer& renderer);
  static void ResetForTests();
};

}  // namespace Engine
