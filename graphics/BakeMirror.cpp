// Planar mirror for whichever camera renders it.
#include "graphics/BakeMirror.h"

#include "graphics/PlanarReflection.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Skybox.h"
#include "platform/engine/SystemInfo.h"

using Engine::Camera;

// Renders the scene mirrored in this object's plane just before a camera draws the object, then
// hands the texture to the object's materials. Each pass checks the renderer, viewer and plane,
// gets the viewer's reflection camera, and renders through it. The texture is shared by all
// viewers of this mirror, while the cameras are kept per viewer.
Camera* BakeMirror::ReflectionCameraFor(const Camera* viewer) const { return m_ReflectionCameras.Find(viewer); }

void BakeMirror::OnWillRenderObject() {
  if (!IsActiveAndEnabled()) return;
  auto* renderer = Owner()->GetComponent<Engine::Renderer>();
  if (renderer == nullptr || !renderer->Enabled()) return;
  const auto materials = renderer->SharedMaterials();
  if (materials.empty()) return;
  Camera* viewer = Camera::Current();
  if (viewer == nullptr) return;
  // The flag is static, so a pass of one mirror also holds back every other mirror.
  if (s_InsideRendering) return;

  const auto* mirrorPose = Owner()->GetTransform();
  const Engine::Vector3 position = mirrorPose->Position();
  const Engine::Vector3 normal = mirrorPose->Up();
  if (!PlanarReflection::PlaneUsable(position + normal * (m_WaterHeight + m_ClipPlaneOffset), normal,
                                     viewer->Owner()->GetTransform()->Position()))
    return;

  // Set only after the last early return; a return between here and the reset would stop all
  // mirrors.
  s_InsideRendering = true;
  m_ReflectionCameras.ForgetViewersGone();
  Camera* reflection = CreateMirrorObjects(viewer);
  // Looked up at every pass.
  auto* viewerSky = viewer->Owner()->GetComponent<Engine::Skybox>();
  auto* reflectionSky = reflection->Owner()->GetComponent<Engine::Skybox>();
  PlanarReflection::CopyCameraModes(*viewer, *reflection, viewerSky, reflectionSky);

  const Engine::Vector3 euler = viewer->Owner()->GetTransform()->EulerAngles();
  // The clip offset includes the water height: 0.5 and 0.07 give 0.57. The viewer's x rotation is
  // replaced by 0.
  PlanarReflection::Render({viewer, reflection, position, normal, m_WaterHeight, m_ClipPlaneOffset + m_WaterHeight},
                           {0, euler.y, euler.z}, [&] {
                             // Clears bit 4, so the default of -1 leaves every layer but layer 4.
                             reflection->SetCullingMask(m_ReflectLayers & ~(1 << 4));
                             reflection->SetTargetTexture(m_ReflectionTexture);
                             reflection->SetOrthographic(IsOrthographic);
                           });
  PlanarReflection::HandOut(materials, "_MirrorTex", m_ReflectionTexture, "");
  s_InsideRendering = false;
}

Camera* BakeMirror::CreateMirrorObjects(Camera* viewer) {
  const auto format = Engine::SystemInfo::SupportsRenderTextureFormat(Engine::RenderTextureFormat::RGB565)
                          ? Engine::RenderTextureFormat::RGB565
                          : Engine::RenderTextureFormat::Default;
  // Done before the lookup, so a changed texture size also reaches viewers that already have a
  // camera.
  if (PlanarReflection::EnsureTexture(m_ReflectionTexture, m_OldReflectionTextureSize, m_TextureSize, format, 2))
    m_ReflectionTexture->settings.notSaved = true;
  if (Camera* recorded = ReflectionCameraFor(viewer)) return recorded;
  Camera* reflection = PlanarReflection::ReflectionCameras::Make("Mirror Camera", *Owner()->GetTransform());
  m_ReflectionCameras.Record(viewer, reflection);
  return reflection;
}

void BakeMirror::OnDisable() {
  PlanarReflection::ReturnTexture(m_ReflectionTexture);
  m_ReflectionCameras.DestroyAll(true);
}
