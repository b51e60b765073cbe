// Projector shadows.
#include "graphics/ShadowProjector.h"

#include "graphics/QualityTier.h"
#include "package/Shaders.h"
#include "platform/engine/Application.h"
#include "platform/engine/Color.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ShaderGlobals.h"

namespace Core {

// Drives a depth-only shadow camera from the projector on the same object and binds one texture to
// both. OnWake checks what the object needs, removes it on failure, and otherwise configures the
// camera and subscribes to the global render callbacks. OnLateUpdate makes the texture on request
// and keeps the camera's lens equal to the projector's. The callbacks lower the global shader
// level of detail just for the shadow render, and OnDestroy releases the texture and the
// subscriptions.
void ShadowProjector::RemoveObject() {
  if (Engine::Application::IsEditor())
    Owner()->SetActive(false);
  else
    Engine::SceneObject::Destroy(Owner());
}

void ShadowProjector::OnWake() {
  auto* shadowProjector = Owner()->GetComponent<Engine::Projector>();
  projector = Engine::Handle<Engine::Projector>(shadowProjector);
  if (shadowProjector != nullptr) shadowProjector->ignoreLayers &= 1 << (Owner()->Layer() & 31);
  if (shadowProjector == nullptr || !shadowProjector->material || QualityTier::Current() == QualityTier::Low) {
    RemoveObject();
    return;
  }
  auto& material = *shadowProjector->material;
  const auto shader = material.GetShader();
  if (shader == nullptr || !shader->IsSupported()) {
    // A missing shader has no name to look up, so it removes the object even in the editor.
    if (!Engine::Application::IsEditor() || shader == nullptr) {
      RemoveObject();
      return;
    }
    material.SetShader(Shaders::GetShader(shader->Name()));
  }
  // The low tier has already returned above, so 256 is the medium tier's size.
  const int size = QualityTier::Current() >= QualityTier::High ? 512 : 256;
  textureWidth = textureHeight = size;

  auto* camera = Owner()->GetComponent<Engine::Camera>();
  if (camera == nullptr) {
    RemoveObject();
    return;
  }
  Camera = Engine::Handle<Engine::Camera>(camera);
  camera->SetDepth(-100);
  // A single bit is set, so the camera sees just the object's own layer: layer 8 gives 256.
  // Masking with 31 keeps the shift within the width of an int.
  camera->SetCullingMask(1 << (Owner()->Layer() & 31));
  camera->SetClearFlags(Engine::CameraClearFlags::Depth);
  camera->SetBackgroundColor(Engine::Color{1, 1, 1, 0});
  camera->SetUseOcclusionCulling(false);
  camera->SetRenderingPath(Engine::RenderingPath::Forward);
  camera->SetNearClipPlane(0.01f);
  camera->SetOpaqueSortMode(Engine::OpaqueSortMode::NoDistanceSort);
  camera->SetForceIntoRenderTexture(true);
  camera->SetAllowHDR(false);
  camera->SetAllowMSAA(false);
  camera->SetAllowDynamicResolution(false);
  camera->SetDepthTextureMode(Engine::DepthTextureMode::None);

  // The listeners are global and capture this, so OnDestroy has to remove them before the
  // component is gone. They are called with a camera argument, which the handlers compare with the
  // shadow camera.
  preRenderListener = Engine::Camera::AddPreRenderListener([this](Engine::Camera* c) { OnCamreaPreRender(c); });
  postRenderListener = Engine::Camera::AddPostRenderListener([this](Engine::Camera* c) { OnCamreaPostRender(c); });
}

void ShadowProjector::OnLateUpdate() {
  auto* shadowProjector = projector.Get();
  auto* camera = Camera.Get();
  // The size setters do not raise textureChanged; a caller that changes the size must set it too
  // for the texture to be remade. If a check here fails the flag stays set, and the attempt is
  // repeated at the next late update.
  if (textureChanged && textureWidth > 0 && textureHeight > 0 && shadowProjector != nullptr && camera != nullptr) {
    textureChanged = false;
    // The old texture has to be unbound and released while shadowTexture still points to it, since
    // the next assignment overwrites that pointer.
    DestoryShadowTexture();
    shadowTexture = Engine::RenderTexture::GetTemporary(textureWidth, textureHeight, 0, Engine::RenderTextureFormat::Depth,
                                                        Engine::RenderTextureReadWrite::Linear, 1);
    shadowTexture->settings.useMipMap = false;
    shadowTexture->settings.wrapMode = Engine::TextureWrapMode::Clamp;
    shadowTexture->settings.filterMode = Engine::FilterMode::Bilinear;
    shadowTexture->DiscardContents();
    if (shadowProjector->material) shadowProjector->material->SetTexture("_ShadowTex", shadowTexture);
    camera->SetTargetTexture(shadowTexture);
  }
  if (shadowProjector == nullptr || camera == nullptr) return;
  // Copied at every late update so that the shadow image keeps matching the projected area when
  // the projector is changed at run time. The near plane is not copied and stays at the 0.01 set
  // in OnWake.
  camera->SetOrthographic(shadowProjector->orthographic);
  camera->SetOrthographicSize(shadowProjector->orthographicSize);
  camera->SetFieldOfView(shadowProjector->fieldOfView);
  camera->SetAspect(shadowProjector->aspectRatio);
  camera->SetFarClipPlane(shadowProjector->farClipPlane);
}

void ShadowProjector::OnCamreaPreRender(Engine::Camera* camera) {
  if (camera == nullptr || camera != Camera.Get()) return;
  // The limit applies to all cameras, so the current value is saved here for OnCamreaPostRender to
  // restore; otherwise whatever renders next would also be held to 10.
  globalMaximumLOD = Engine::ShaderGlobals::GlobalMaximumLOD();
  Engine::ShaderGlobals::SetGlobalMaximumLOD(10);
}

void ShadowProjector::OnCamreaPostRender(Engine::Camera* camera) {
  if (camera == nullptr || camera != Camera.Get()) return;
  Engine::ShaderGlobals::SetGlobalMaximumLOD(globalMaximumLOD);
}

void ShadowProjector::DestoryShadowTexture() {
  if (!shadowTexture) return;
  // The camera and the material let go of the texture before it returns to the pool, where another
  // user may receive it. The camera is detached only if it still targets this texture.
  if (auto* camera = Camera.Get())
    if (camera->TargetTexture() == shadowTexture) camera->SetTargetTexture(nullptr);
  if (auto* shadowProjector = projector.Get())
    if (shadowProjector->material) shadowProjector->material->SetTexture("_ShadowTex", nullptr);
  Engine::RenderTexture::ReleaseTemporary(shadowTexture);
  shadowTexture.reset();
}

void ShadowProjector::OnDestroy() {
  DestoryShadowTexture();
  Engine::Camera::RemovePreRenderListener(preRenderListener);
  Engine::Camera::RemovePostRenderListener(postRenderListener);
  preRenderListener = postRenderListener = 0;
}

}  // namespace Core
