// The point from which the game is heard: an offset from its object, optionally pushed forward with the camera's field of view.
#pragma once

#include "audio/components/TnComponent.h"
#include "platform/engine/Object.h"
#include "platform/engine/Vector3.h"

namespace Engine {
class Camera;
}

namespace Tonalis::Components {

class AudioListener3D : public TnComponent {
 public:
  Engine::Vector3 PositionOffset{};    // zero; offset in the object's own axes
  bool MoveZAxisByCameraFOV = false;   // false; add a forward offset that follows the camera's field of view
  float MinFOV = 0, MaxFOV = 0;        // 0, 0; field-of-view range, degrees
  float MinOffset = 0, MaxOffset = 0;  // 0, 0; forward offset at the two ends of that range
  float distancefromcam = 0;           // 0; the last forward offset computed

  // World position of the object plus its world rotation applied to the offset (z + the forward offset).
  Engine::Vector3 Position();
  // distancefromcam while the field-of-view offset is active, else 0.
  float DisFromCam() const;

 protected:
  void HandleStartEvent() override;
  void HandleEnableEvent() override;
  void HandleDisableEvent() override;

 private:
  bool FovActive() const;
  Engine::Handle<Engine::Camera> _camera;  // the camera on the same object, taken at start
};

}  // namespace Tonalis::Components
