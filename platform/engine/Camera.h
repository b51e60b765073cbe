// Cameras: depth order, view and projection matrices, culling mask and target; the render pass that
// records what each camera draws in the render log.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Vector3.h"

namespace Engine {

class Renderer;

// What a camera clears before drawing.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// The camera looks along its object's +Z. Its own space (the view) is the engine's camera space of the
// OpenGL convention: x right, y up, looking down -Z, so WorldToCameraMatrix = Scale(1, 1, -1) *
// inverse(object's TRS without scale). The projection maps that space to clip space with depth in
// [-1, 1]. Either matrix may be set by hand and stays so until reset. Main thread only.
class Camera : public Component {
 public:
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  int CullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance) { near_ = distance; }
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float distance) { far_ = distance; }
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float halfHeight) { orthographicSize_ = halfHeight; }
  // Width over height: set by hand, else the target's or the screen's (1 when that has no size).
  float Aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0; }
  const std::shared_ptr<Texture>& TargetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<Texture> target) { target_ = std::move(target); }
  CameraClearFlags ClearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  const Color& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& color) { background_ = color; }

  Matrix4x4 WorldToCameraMatrix() const;
  void SetWorldToCameraMatrix(const Matrix4x4& matrix);
  void ResetWorldToCameraMatrix() { customView_ = false; }
  Matrix4x4 ProjectionMatrix() const;
  void SetProjectionMatrix(const Matrix4x4& matrix);
  void ResetProjectionMatrix() { customProjection_ = false; }
  // A world point in viewport coordinates: x and y from 0 to 1 across the view, z the distance in
  // front of the camera.
  Vector3 WorldToViewportPoint(const Vector3& world) const;

  // Whether a renderer would be drawn by this camera now (enabled, live, in the mask, has a mesh, in view).
  bool Sees(const Renderer& renderer) const;
  // Draws every renderer it sees into the render log, now, whether or not the camera is enabled.
  void Render();

  // Enabled cameras on active objects, by depth (lower first), ties in order of creation.
  static std::vector<Camera*> AllCameras();
  // The frame's render pass: every camera of AllCameras renders in that order.
  static void RenderAll();

 private:
  float depth_ = 0;                                    // 0; drawing order among cameras, lower first
  int cullingMask_ = -1;                               // all layers; bit n draws objects on layer n
  float fieldOfView_ = 60;                             // 60; vertical, degrees
  float near_ = 0.3f;                                  // 0.3; near plane distance
  float far_ = 1000;                                   // 1000; far plane distance
  bool orthographic_ = false;                          // false; perspective
  float orthographicSize_ = 5;                         // 5; half the view's height in orthographic mode
  float aspect_ = 0;                                   // 0: from the target or the screen
  std::shared_ptr<Texture> target_;                    // null: draws to the screen
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;  // skybox
  Color background_{0.19f, 0.3f, 0.47f, 0};            // the clear colour
  bool customView_ = false;                            // false; view set by hand
  Matrix4x4 view_;                                     // the hand-set view
  bool customProjection_ = false;                      // false; projection set by hand
  Matrix4x4 projection_;                               // the hand-set projection
};

}  // namespace Engine
