// Low-level render state the system may flip around a render: inverted face culling.
#pragma once

namespace Engine {

// Main thread. Cameras record the state they rendered with; the headless engine culls nothing itself.
class GL {
 public:
  // Front faces are culled instead of back faces (for renders through a mirror). Off by default.
  static bool InvertCulling();
  static void SetInvertCulling(bool inverted);

  // Tests: culling back to normal.
  static void Reset();
};

}  // namespace Engine
