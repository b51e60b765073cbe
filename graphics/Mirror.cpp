// Planar mirror for one camera.
#include "graphics/Mirror.h"

#include "graphics/PlanarReflection.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/SceneObject.h"

using Engine::Camera;

// Renders, for the one assigned camera, a reflection image that the object's materials then
// sample. The draw callback checks that a pass is possible, gets a texture and a reflection camera
// from CreateMirrorObjects, copies the viewer's settings through UpdateCameraModes, renders, and
// hands the texture to the materials. A static flag shared by all mirrors stops one pass from
// starting inside another, so it must be cleared on every way out once set.
Camera* Mirror::ReflectionCameraFor(const Camera* viewer) const { return m_ReflectionCameras.Find(viewer); }

void Mirror::OnWillRenderObject() {
  if (!IsActiveAndEnabled()) return;
  if (!_mRenderLooked) {
    // The lookup happens once even when it finds nothing, so a renderer added later is not picked
    // up.
    _mRenderCache = Engine::Handle<Engine::Renderer>(Owner()->GetComponent<Engine::Renderer>());
    _mRenderLooked = true;
  }
  auto* renderer = _mRenderCache.Get();
  if (renderer == nullptr || !renderer->Enabled()) return;
  if (_mShareMaterial.empty()) _mShareMaterial = renderer->SharedMaterials();
  if (_mShareMaterial.empty()) return;
  Camera* viewer = cam.Get();
  if (viewer == nullptr) return;
  if (s_InsideRendering) return;

  const Engine::Vector3 position = Owner()->GetTransform()->Position();
  const Engine::Vector3 viewerPosition = viewer->Owner()->GetTransform()->Position();
  // With the mirror at (0,0,10) and the viewer at the origin, a mirror that is not flat gets the
  // normal (0,0,1), pointing away from the viewer.
  const Engine::Vector3 normal = m_IsFlatMirror ? Engine::Vector3::Up() : (position - viewerPosition).Normalized();
  if (!PlanarReflection::PlaneUsable(position + normal * m_ClipPlaneOffset, normal, viewerPosition)) return;

  s_InsideRendering = true;
  Camera* reflection = CreateMirrorObjects(viewer);
  if (reflection == nullptr) {
    s_InsideRendering = false;
    return;
  }
  // Saved before the zeroing below, because the setting is global and is put back after the
  // render.
  const int pixelLights = Engine::QualitySettings::PixelLightCount();
  if (m_DisablePixelLights) Engine::QualitySettings::SetPixelLightCount(0);
  UpdateCameraModes(viewer, reflection);

  const Engine::Vector3 euler = viewer->Owner()->GetTransform()->EulerAngles();
  // The pitch changes sign while yaw and roll stay: a viewer at (30, 45, 0) gives (-30, 45, 0).
  PlanarReflection::Render({viewer, reflection, position, normal, m_ClipPlaneOffset, m_ClipPlaneOffset},
                           {-euler.x, euler.y, euler.z}, [&] {
                             reflection->SetCullingMask(m_ReflectLayers);
                             reflection->SetTargetTexture(m_ReflectionTexture);
                           });
  PlanarReflection::HandOut(_mShareMaterial, "_Ref", m_ReflectionTexture, "PLANE_REFLECTION");
  if (m_DisablePixelLights) Engine::QualitySettings::SetPixelLightCount(pixelLights);
  s_InsideRendering = false;
}

Camera* Mirror::CreateMirrorObjects(Camera* viewer) {
  // Runs before the early return for a recorded camera, so the texture is checked against
  // m_TextureSize on each pass.
  if (PlanarReflection::EnsureTexture(m_ReflectionTexture, m_OldReflectionTextureSize, m_TextureSize,
                                      Engine::RenderTextureFormat::Default, 1)) {
    m_ReflectionTexture->settings.useMipMap = false;
    m_ReflectionTexture->settings.hiddenAndNotSaved = true;
  }
  if (Camera* recorded = ReflectionCameraFor(viewer)) return recorded;

  // Mirrors reflecting for the same camera share its child of this name.
  Engine::SceneObject* object = viewer->Owner()->FindChild("MirrorCamera");
  Camera* reflection = object != nullptr ? object->GetComponent<Camera>() : nullptr;
  if (reflection == nullptr) {
    reflection = PlanarReflection::ReflectionCameras::Make("MirrorCamera", *Owner()->GetTransform());
    // Parenting to the viewer is what lets the next mirror find this camera by name instead of
    // making another.
    reflection->Owner()->SetParent(viewer->Owner(), true);
  }
  m_ReflectionCameras.Record(viewer, reflection);
  return reflection;
}

Engine::Skybox* Mirror::GetPreCamSky(Camera* camera) {
  // A missing skybox is remembered too, so a camera without one is not searched again on each
  // pass.
  if (_mPreCam.Get() != camera) {
    _mPreCam = Engine::Handle<Camera>(camera);
    _mPreCamSky = Engine::Handle<Engine::Skybox>(camera->Owner()->GetComponent<Engine::Skybox>());
  }
  return _mPreCamSky.Get();
}

Engine::Skybox* Mirror::GetPreRefCamSky(Camera* camera) {
  // Kept apart from the viewer's cache: a single entry would alternate between the two cameras and
  // miss each time.
  if (_mPreRefCam.Get() != camera) {
    _mPreRefCam = Engine::Handle<Camera>(camera);
    _mPreRefCamSky = Engine::Handle<Engine::Skybox>(camera->Owner()->GetComponent<Engine::Skybox>());
  }
  return _mPreRefCamSky.Get();
}

void Mirror::UpdateCameraModes(Camera* source, Camera* destination) {
  if (destination == nullptr) return;
  // For these two modes the reflection camera's own clear flags are left alone here and only the
  // background colour follows the viewer.
  if (source->ClearFlags() == Engine::CameraClearFlags::Depth || source->ClearFlags() == Engine::CameraClearFlags::Nothing) {
    destination->SetBackgroundColor(source->BackgroundColor());
  } else {
    destination->SetClearFlags(source->ClearFlags());
    destination->SetBackgroundColor(source->BackgroundColor());
  }
  // The skybox lookups are cached: looked up again only when asked for another camera.
  const bool skybox = source->ClearFlags() == Engine::CameraClearFlags::Skybox;
  PlanarReflection::CopyCameraModes(*source, *destination, skybox ? GetPreCamSky(source) : nullptr,
                                    skybox ? GetPreRefCamSky(destination) : nullptr);
}

void Mirror::OnDestroy() {
  PlanarReflection::ReturnTexture(m_ReflectionTexture);
  m_ReflectionCameras.DestroyAll(false);
}
