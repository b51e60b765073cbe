// The login camera's sway: reading the gyroscope and the limited camera step.
#include "launcher/LauncherCameraGyro.h"

#include "platform/engine/ComponentTypes.h"
#include "platform/engine/Gyroscope.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"

#include <algorithm>
#include <cmath>

namespace {

bool Finite(const Engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string TypeText(EGyroInputType type) {
  switch (type) {
    case EGyroInputType::RotateRate: return "RotateRate";
    case EGyroInputType::RotateRateUniased: return "RotateRateUniased";
    case EGyroInputType::UserAcceleration: return "UserAcceleration";
  }
  return std::to_string(static_cast<int>(type));
}

// One axis of the step: the rotation r with its candidate, the paired position p with its candidate and
// the overshoot o. While the overshoot is positive both keep their values; a negative one corrects the
// candidates in the direction of the move and is reset.
void Axis(float delta, float candidate, float clamped, float clampedPosition, float& overshoot, float& rotation,
          float& position) {
  if (clamped != candidate)
    overshoot += std::fabs(clamped - candidate);
  else if (overshoot > 0)
    overshoot -= std::fabs(delta);
  if (overshoot > 0) return;
  if (overshoot < 0) {
    if (delta > 0) {
      clamped += overshoot;
      clampedPosition += overshoot;
    } else if (delta < 0) {
      clamped -= overshoot;
      clampedPosition -= overshoot;
    }
    overshoot = 0;
  }
  rotation = clamped;
  position = clampedPosition;
}

// Scenes name the type; no code of the client refers to it, so it registers itself with the program.
[[maybe_unused]] const bool registered = [] {
  LauncherCameraGyro::RegisterType();
  return true;
}();

}  // namespace

float LauncherCameraGyro::ClampFloat(float value, float init, float offset) {
  const float reach = std::fabs(offset);
  return std::clamp(value, init - reach, init + reach);
}

Engine::Rect LauncherCameraGyro::GetRect(float xPercent, float yPercent, float w, float h) {
  const auto width = static_cast<float>(Engine::Screen::Width());
  const auto height = static_cast<float>(Engine::Screen::Height());
  return {width * xPercent, height * yPercent, width * w, height * h};
}

void LauncherCameraGyro::OnStart() {
  Engine::Gyroscope::SetEnabled(true);
  Engine::SceneObject* owner = Owner();
  if (owner == nullptr) return;
  mTransform = owner->GetTransform();
  m_cur_euler = m_camera_init_euler = mTransform->LocalEulerAngles();
  m_cur_posion = m_camera_init_posion = mTransform->Position();
  isCanUse = Engine::Gyroscope::Supported();
  ani = Engine::Handle<Engine::Animation>(owner->GetComponent<Engine::Animation>());
  if (m_upate_rate != 0) Engine::Gyroscope::SetUpdateInterval(0.1f / static_cast<float>(m_upate_rate));
}

void LauncherCameraGyro::OnUpdate() {
  if (!isCanUse || mTransform == nullptr) return;
  if (const Engine::Animation* animation = ani.Get(); animation != nullptr && animation->IsPlaying()) return;
  Engine::Vector3 reading;
  switch (m_gyro_input_type) {
    case EGyroInputType::RotateRate: reading = Engine::Gyroscope::RotationRate(); break;
    case EGyroInputType::RotateRateUniased: reading = Engine::Gyroscope::RotationRateUnbiased(); break;
    case EGyroInputType::UserAcceleration: reading = Engine::Gyroscope::UserAcceleration(); break;
    default:
      Engine::LogConsole::LogError("GyroInputTypeNot defined: " + TypeText(m_gyro_input_type));
      Step(m_gyro_input);
      return;
  }
  // A broken reading (or factor) is ignored for this frame: the camera holds its pose.
  if (!Finite(reading)) return;
  const Engine::Vector3 input{reading.x * m_gyro_factor, reading.y * m_gyro_factor, reading.z * m_gyro_factor};
  if (!Finite(input)) return;
  m_gyro_input = input;
  Step(m_gyro_input);
}

void LauncherCameraGyro::Step(const Engine::Vector3& input) {
  if (mTransform == nullptr || !Finite(input)) return;
  const float mx = std::fabs(m_gyro_max_x);
  const float my = std::fabs(m_gyro_max_y);
  // A step never exceeds the limit itself: a larger one would overshoot from every pose, in both
  // directions, and its overshoot could never be worked off.
  const float dx = std::clamp(0.2f * input.x, -mx, mx);
  const float dy = std::clamp(0.2f * input.y, -my, my);
  const float ex = m_cur_euler.x + dx;
  const float ey = m_cur_euler.y + dy;
  const float px = m_cur_posion.x + dy;
  const float py = m_cur_posion.y + dx;
  const float cex = ClampFloat(ex, m_camera_init_euler.x, mx);
  const float cey = ClampFloat(ey, m_camera_init_euler.y, my);
  const float cpx = ClampFloat(px, m_camera_init_posion.x, mx);
  const float cpy = ClampFloat(py, m_camera_init_posion.y, my);

  Engine::Vector3 euler = m_cur_euler;
  Engine::Vector3 position = m_cur_posion;
  Axis(dx, ex, cex, cpy, m_gyro_Overmax_x, euler.x, position.y);
  Axis(dy, ey, cey, cpx, m_gyro_Overmax_y, euler.y, position.x);
  euler.z = 0;
  m_cur_euler = euler;
  m_cur_posion = position;
  mTransform->SetLocalEulerAngles(m_cur_euler);
  mTransform->SetPosition(m_cur_posion);
}

void LauncherCameraGyro::RegisterType() {
  Engine::ComponentTypes::Register<LauncherCameraGyro>(
      TypeName, [](LauncherCameraGyro& gyro, const Engine::SerializedFields& fields) {
        gyro.m_gyro_max_x = fields.GetFloat("m_gyro_max_x", gyro.m_gyro_max_x);
        gyro.m_gyro_max_y = fields.GetFloat("m_gyro_max_y", gyro.m_gyro_max_y);
        gyro.m_gyro_max_z = fields.GetFloat("m_gyro_max_z", gyro.m_gyro_max_z);
        gyro.m_upate_rate = fields.GetInt("m_upate_rate", gyro.m_upate_rate);
        gyro.m_gyro_input_type = static_cast<EGyroInputType>(fields.GetInt("m_gyro_input_type", 0));
        gyro.m_gyro_factor = fields.GetFloat("m_gyro_factor", gyro.m_gyro_factor);
      });
}
