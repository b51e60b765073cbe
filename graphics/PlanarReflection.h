// The geometry both planar mirrors share: the reflection matrix, a plane in camera space, oblique near-plane clipping.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Skybox.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

namespace PlanarReflection {

// The matrix that mirrors points about the plane (x, y, z, w): a·p + w = 0 with a unit normal a.
Engine::Matrix4x4 CalculateReflectionMatrix(const Engine::Vector4& plane);
// The plane through `position` + `normal` x `clipOffset` with normal `normal` x `sideSign`, in the camera's
// space: (normal, -(point · normal)).
Engine::Vector4 CameraSpacePlane(const Engine::Matrix4x4& worldToCamera, const Engine::Vector3& position,
                                 const Engine::Vector3& normal, float sideSign, float clipOffset);
// `projection` with its near plane replaced by `clipPlane` (camera space), so that what lies behind the
// plane is clipped.
Engine::Matrix4x4 CalculateObliqueMatrix(Engine::Matrix4x4 projection, const Engine::Vector4& clipPlane);
// +1, -1 or 0.
float Sgn(float value);

// Whether a reflection about the plane through `position` with `normal` can be rendered for a viewer at
// `viewer`: the normal has a direction and the viewer is not on the plane (there the oblique projection
// degenerates).
bool PlaneUsable(const Engine::Vector3& position, const Engine::Vector3& normal, const Engine::Vector3& viewer);

// The reflection render itself: moves `reflection` to the mirror image of the viewer's pose, renders it
// with inverted culling into its target and moves it back. `eulerAngles` is the reflection camera's turn
// during the render.
struct ReflectionPass {
  Engine::Camera* viewer;          // non-owning; the camera reflected for
  Engine::Camera* reflection;      // non-owning; the hidden camera that renders the reflection
  Engine::Vector3 position;        // a point of the mirror plane
  Engine::Vector3 normal;          // the plane's unit normal
  float planeOffset;               // moves the reflection plane along the normal (subtracted from its w)
  float clipOffset;                // moves the clip plane along the normal
};
// Step by step: the reflection's view is the viewer's times the reflection matrix, its projection the
// viewer's made oblique; then `beforeRender` (culling mask, target, pose tweaks), the render, and the
// reflection camera goes back to where it stood.
void Render(const ReflectionPass& pass, const Engine::Vector3& eulerAngles, const std::function<void()>& beforeRender);

// What both mirrors copy from the viewer to the reflection camera: the planes, projection and rendering
// path, and, when the viewer clears with its skybox, its sky material to the reflection's skybox (which is
// disabled when the viewer has none). The viewer is never changed.
void CopyCameraModes(const Engine::Camera& source, Engine::Camera& destination, const Engine::Skybox* sourceSky,
                     Engine::Skybox* destinationSky);

// Hands `texture` to every material of `materials`, last to first, that has the property; with a
// non-empty `keyword` it is enabled on those materials too.
void HandOut(const std::vector<std::shared_ptr<Engine::Material>>& materials, const std::string& property,
             const std::shared_ptr<Engine::RenderTexture>& texture, const std::string& keyword);

}  // namespace PlanarReflection
