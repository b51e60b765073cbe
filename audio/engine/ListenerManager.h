// The 3D listener components, the point the global emitter (and with it the engine's listener) follows, distances to it.
#pragma once

#include <vector>

namespace Engine {
class SceneObject;
}

namespace Tonalis {

namespace Components {
class AudioListener3D;
}

// Main thread only. Listeners are held weakly, in registration order; the last live one drives.
class ListenerManager {
 public:
  static void AssignAudioListener(Components::AudioListener3D* listener);
  static void RemoveAudioListener(Components::AudioListener3D* listener);
  // Puts the global emitter's object at the last registered listener's point, with its object's rotation.
  static void UpdateListenerPositions();
  // Distance between the world positions of `sceneObject` and the global emitter's object; 1000 when
  // either is missing.
  static float GetListenerDistance(const Engine::SceneObject* sceneObject);
  static int ListenerCount();

  static void ResetForTests();
};

}  // namespace Tonalis
