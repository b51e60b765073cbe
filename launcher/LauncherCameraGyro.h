// The login camera's sway: turns and shifts the camera a little with the gyroscope, within limits around its start pose.
#pragma once

#include "platform/engine/Animation.h"
#include "platform/engine/Component.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <string>

// Which gyroscope reading drives the sway.
enum class EGyroInputType { RotateRate = 0, RotateRateUniased = 1, UserAcceleration = 2 };

// Placed on the login scene's camera. While no animation plays on its object it moves the camera's local
// rotation and world position by a fraction of the reading each frame, x rotation with y position and y
// rotation with x position, each limited to the start value +- the limit; turning past a limit builds up
// an overshoot that is worked off by turning back before the camera follows again. A reading that is not
// finite is ignored for that frame and a step is at most the limit, so the pose never becomes NaN and
// an overshoot can always be worked off. Main thread.
class LauncherCameraGyro : public Engine::Component {
 public:
  static constexpr const char* TypeName = "LauncherCameraGyro";

  float m_gyro_max_x = 1;        // 1; limit of the x rotation (degrees) and of the y position; |value| is used
  float m_gyro_Overmax_x = 0;    // 0; overshoot accumulated beyond the x-rotation limit
  float m_gyro_max_y = 1;        // 1; limit of the y rotation and of the x position
  float m_gyro_Overmax_y = 0;    // 0; overshoot accumulated beyond the y-rotation limit
  float m_gyro_max_z = 1.5f;     // 1.5; not used
  bool isCanUse = false;         // false until start; the device has a gyroscope
  Engine::Handle<Engine::Animation> ani;  // none until start; the animation on the same object
  Engine::Vector3 m_editor_debug_input;   // zero; not used
  Engine::Vector3 m_gyro_input;           // zero; this frame's input after the factor
  Engine::Vector3 m_cur_euler;            // zero; current local rotation angles (degrees)
  Engine::Vector3 m_cur_posion;           // zero; current world position
  int m_upate_rate = 30;                  // 30; the gyroscope's update interval is 0.1 / this seconds
  EGyroInputType m_gyro_input_type = EGyroInputType::RotateRate;  // RotateRate; which reading is used
  float m_gyro_factor = 0.1f;             // 0.1; input scale
  Engine::Vector3 m_camera_init_euler;    // local rotation angles at start
  Engine::Vector3 m_camera_init_posion;   // world position at start
  Engine::Transform* mTransform = nullptr;  // non-owning: the object's transform, owned by the object

  const Engine::Vector3& GyroInput() const { return m_gyro_input; }
  void SetGyroInput(const Engine::Vector3& v) { m_gyro_input = v; }
  const Engine::Vector3& CurEuler() const { return m_cur_euler; }
  void SetCurEuler(const Engine::Vector3& v) { m_cur_euler = v; }
  const Engine::Vector3& CurPosion() const { return m_cur_posion; }
  void SetCurPosion(const Engine::Vector3& v) { m_cur_posion = v; }
  EGyroInputType GyroInputType() const { return m_gyro_input_type; }
  void SetGyroInputType(EGyroInputType type) { m_gyro_input_type = type; }
  float GyroFactor() const { return m_gyro_factor; }
  void SetGyroFactor(float factor) { m_gyro_factor = factor; }

  // `value` limited to init - |offset| .. init + |offset|.
  static float ClampFloat(float value, float init, float offset);
  // Screen width x xPercent, screen height x yPercent, screen width x w, screen height x h.
  static Engine::Rect GetRect(float xPercent, float yPercent, float w, float h);

  // One camera step with `input` (already scaled by the factor); what each frame runs after reading.
  void Step(const Engine::Vector3& input);

  // Registers the type for scene templates (fields by their names above).
  static void RegisterType();

 protected:
  void OnStart() override;
  void OnUpdate() override;
};
