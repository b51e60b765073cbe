// The 3D listener component.
#include "audio/components/AudioListener3D.h"

#include "audio/engine/ListenerManager.h"
#include "audio/engine/TnEngineHelper.h"
#include "platform/engine/Camera.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>

namespace Tonalis::Components {

namespace {

// The field of view of the camera on the listener's object; none without a camera.
bool CameraFieldOfView(const Engine::Handle<Engine::Camera>& camera, float& degrees) {
  // The handle gives null without a camera, and `degrees` is then left untouched.
  auto* live = camera.Get();
  if (live == nullptr) return false;
  degrees = live->FieldOfView();
  return true;
}

}  // namespace

bool AudioListener3D::FovActive() const {
  float degrees = 0;
  return MoveZAxisByCameraFOV && CameraFieldOfView(_camera, degrees);
}

// With a field-of-view range of 40 to 80 and offsets of 0 to 10, a camera at 60 gives t = 0.5 and
// a forward offset of 5; a camera at 100 is clamped to 80 and gives 10. Without an owner the
// result is the zero vector.
Engine::Vector3 AudioListener3D::Position() {
  auto* owner = Owner();
  if (owner == nullptr) return {};
  float d = 0;
  float degrees = 0;
  if (MoveZAxisByCameraFOV && CameraFieldOfView(_camera, degrees)) {
    // Equal ends would make the division below divide by zero, so MinOffset is used directly.
    if (MinFOV == MaxFOV) {
      d = MinOffset;
    } else {
      // std::clamp needs its lower bound first, so the ends are sorted here. A reversed range
      // still works: from 80 to 40, a camera at 70 gives t = -10 / -40 = 0.25.
      const float fov = std::clamp(degrees, std::min(MinFOV, MaxFOV), std::max(MinFOV, MaxFOV));
      const float t = std::clamp((fov - MinFOV) / (MaxFOV - MinFOV), 0.0f, 1.0f);
      d = MinOffset + (MaxOffset - MinOffset) * t;
    }
    // DisFromCam returns this stored value, so it is only as fresh as the last Position() call.
    distancefromcam = d;
  }
  const auto* transform = owner->GetTransform();
  // The forward offset is added before the rotation, so it pushes along the object's own z axis
  // and not the world's.
  const Engine::Vector3 offset{PositionOffset.x, PositionOffset.y, PositionOffset.z + d};
  return transform->Position() + transform->Rotation() * offset;
}

float AudioListener3D::DisFromCam() const { return FovActive() ? distancefromcam : 0.0f; }

void AudioListener3D::HandleStartEvent() {
  // The camera is looked up only here: until the start event has run, or if the object has no
  // camera then, no field-of-view offset applies.
  if (auto* owner = Owner()) _camera = Engine::Handle<Engine::Camera>(owner->GetComponent<Engine::Camera>());
}

void AudioListener3D::HandleEnableEvent() {
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::Listener,
                                         Tools::AudioAction::Activate, Tools::AudioTriggerSource::AudioListener3D,
                                         "Add 3D Listener", Owner(), "");
  ListenerManager::AssignAudioListener(this);
}

void AudioListener3D::HandleDisableEvent() {
  Tools::TnEngineHelper::DebugToProfiler(Tools::Severity::Notification, Tools::AudioObjectType::Listener,
                                         Tools::AudioAction::Deactivate, Tools::AudioTriggerSource::AudioListener3D,
                                         "Remove 3D Listener", Owner(), "");
  // Mirrors the assignment in the enable handler; both must pass the same pointer.
  ListenerManager::RemoveAudioListener(this);
}

}  // namespace Tonalis::Components
