// Projector shadows: removed below the medium tier, the shadow camera set up to draw one layer as depth, the
// texture made at the first late frame and handed to projector and camera, the shader detail capped only
// while the shadow camera renders, and everything given back when destroyed.
#include "graphics/ShadowProjector.h"

#include <functional>

#include "graphics/FollowShadow.h"
#include "platform/engine/Application.h"
#include "platform/engine/CameraCallbacks.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ShaderGlobals.h"
#include "tests/graphics/EffectFixture.h"

namespace {

// Runs a test's code in the post-render step of the camera it sits on (before the global notification).
class PostRenderProbe : public Engine::Component, public Engine::CameraCallbacks {
 public:
  // May stay empty, in which case the post-render step does nothing.
  std::function<void()> onPostRender;
  void OnPostRender() override {
    if (onPostRender) onPostRender();
  }
};

class ShadowProjectorTest : public TestSupport::EffectFixture {
 protected:
  // A shadow object on layer 9 with a projector, a camera and the component, woken at once.
  Engine::Handle<Engine::SceneObject> MakeShadow(std::shared_ptr<Engine::Material> material) {
    auto object = Engine::SceneObject::Create("shadow");
    object->SetLayer(9);
    // Keeps the component asleep until the projector, its material and the camera are all there,
    // because a missing one makes it remove the object.
    object->SetActive(false);
    auto* projector = object->AddComponent<Engine::Projector>();
    projector->material = std::move(material);
    // Bit 3 is a leftover that waking must drop: the mask goes from 512 + 8 = 520 to 512, the
    // object's own layer alone.
    projector->ignoreLayers = (1 << 9) | (1 << 3);
    // The lens values here are distinctive so that a test can recognise them when they are copied
    // to the camera.
    projector->orthographic = true;
    projector->orthographicSize = 7;
    projector->fieldOfView = 33;
    projector->aspectRatio = 1.5f;
    projector->farClipPlane = 44;
    object->AddComponent<Engine::Camera>();
    object->AddComponent<Core::ShadowProjector>();
    object->SetActive(true);
    // Callers get a handle and not a pointer, because the object may be destroyed at the next
    // frame and the handle then tests false.
    return object;
  }
};

TEST_F(ShadowProjectorTest, TheTierDecidesBetweenProjectorAndBlobShadows) {
  struct Case {
    int level;
    bool editor;
    const char* projector;  // "kept", "destroyed" or "inactive"
    bool blob;              // the blob shadow still runs
  };
  // Level 1 is the only one that keeps both kinds of shadow. At level 0 just the blob is left,
  // from level 2 on just the projector.
  const Case cases[] = {{0, false, "destroyed", true}, {0, true, "inactive", true}, {1, false, "kept", true},
                        {2, false, "kept", false},     {3, false, "kept", false}};
  Engine::QualitySettings::SetNames({"0", "1", "2", "3"});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.editor ? " editor" : ""));
    Engine::QualitySettings::SetQualityLevel(c.level);
    // The platform decides how a rejected projector goes: deactivated in the editor, destroyed on
    // a device.
    Engine::Application::SetPlatform(c.editor ? Engine::Platform::Editor : Engine::Platform::AndroidDevice);
    auto shadow = MakeShadow(MakeMaterial(1));
    auto bone = Engine::SceneObject::Create("bone");
    auto quad = Engine::SceneObject::Create("blob");
    quad->SetActive(false);
    auto* renderer = quad->AddComponent<Engine::MeshRenderer>();
    auto* blob = quad->AddComponent<Core::FollowShadow>();
    blob->bones = Engine::Handle<Engine::Transform>(bone->GetTransform());
    quad->SetActive(true);
    // The fate is read after a full frame, by which time a requested destruction has been carried
    // out.
    Engine::FrameDriver::Step();
    // The handle is tested first, since a destroyed object can't be asked whether it is active.
    const std::string fate = !shadow ? "destroyed" : (shadow->ActiveSelf() ? "kept" : "inactive");
    EXPECT_EQ(fate, c.projector);
    EXPECT_EQ(blob->Enabled(), c.blob);
    EXPECT_EQ(renderer->Enabled(), c.blob);
    // Get gives null for a shadow that is already destroyed, and the loop skips it. The rest is
    // cleared so that the next case starts without it.
    for (auto* object : {shadow.Get(), bone.Get(), quad.Get()})
      if (object) Engine::SceneObject::DestroyNow(object);
  }
}

TEST_F(ShadowProjectorTest, AMissingMaterialOrAnUnsupportedShaderRemovesTheObject) {
  Engine::QualitySettings::SetQualityLevel(2);
  // On a device the rejected objects are destroyed, which empties their handles; in the editor
  // they would only be deactivated.
  Engine::Application::SetPlatform(Engine::Platform::AndroidDevice);
  auto noMaterial = MakeShadow(nullptr);
  auto unsupported = MakeShadow(MakeMaterial(1, {}, false));
  // Without a projector or a camera on the object it is removed too, instead of failing later.
  auto bare = Engine::SceneObject::Create("bare");
  // This object is active, so the component wakes right here and finds neither projector nor
  // camera.
  bare->AddComponent<Core::ShadowProjector>();
  auto noCamera = Engine::SceneObject::Create("no camera");
  noCamera->SetActive(false);
  noCamera->AddComponent<Engine::Projector>()->material = MakeMaterial(1);
  noCamera->AddComponent<Core::ShadowProjector>();
  noCamera->SetActive(true);
  Engine::FrameDriver::Step();
  EXPECT_FALSE(noMaterial);
  EXPECT_FALSE(unsupported);
  EXPECT_FALSE(bare);
  EXPECT_FALSE(noCamera);
}

TEST_F(ShadowProjectorTest, SetsUpTheShadowCameraAndItsTextureAtTheFirstLateFrame) {
  struct Case {
    int level;
    int size;
  };
  // The texture side doubles with the tier, from 256 at level 1 to 512 at level 2.
  for (const Case c : {Case{1, 256}, Case{2, 512}}) {
    SCOPED_TRACE(c.level);
    Engine::QualitySettings::SetQualityLevel(c.level);
    auto shadow = MakeShadow(MakeMaterial(1));
    auto* projector = shadow->GetComponent<Engine::Projector>();
    auto* camera = shadow->GetComponent<Engine::Camera>();
    auto* component = shadow->GetComponent<Core::ShadowProjector>();
    EXPECT_EQ(projector->ignoreLayers, 1 << 9);
    EXPECT_EQ(component->TextureWidth(), c.size);
    EXPECT_EQ(component->TextureHeight(), c.size);
    EXPECT_EQ(camera->Depth(), -100);
    // The same bit as in the projector's ignoreLayers: the camera draws just the layer that the
    // projector skips, so the casters don't receive their own shadow.
    EXPECT_EQ(camera->CullingMask(), 1 << 9);
    EXPECT_EQ(camera->ClearFlags(), Engine::CameraClearFlags::Depth);
    EXPECT_EQ(camera->BackgroundColor(), (Engine::Color{1, 1, 1, 0}));
    EXPECT_FALSE(camera->UseOcclusionCulling());
    EXPECT_EQ(camera->GetRenderingPath(), Engine::RenderingPath::Forward);
    EXPECT_EQ(camera->NearClipPlane(), 0.01f);
    EXPECT_TRUE(camera->ForceIntoRenderTexture());
    EXPECT_FALSE(camera->AllowHDR() || camera->AllowMSAA() || camera->AllowDynamicResolution());
    EXPECT_EQ(camera->DepthTextureMode(), Engine::DepthTextureMode::None);
    // Waking only settles the size and the camera. The texture comes with the first frame.
    EXPECT_EQ(component->shadowTexture, nullptr);

    Engine::FrameDriver::Step();
    const auto texture = component->shadowTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), c.size);
    EXPECT_EQ(texture->GetFormat(), Engine::RenderTextureFormat::Depth);
    EXPECT_EQ(texture->ReadWrite(), Engine::RenderTextureReadWrite::Linear);
    EXPECT_EQ(texture->DepthBits(), 0);
    EXPECT_EQ(texture->settings.wrapMode, Engine::TextureWrapMode::Clamp);
    EXPECT_EQ(texture->settings.filterMode, Engine::FilterMode::Bilinear);
    EXPECT_FALSE(texture->settings.useMipMap);
    EXPECT_EQ(texture->DiscardCount(), 1);
    // Projector and camera share one texture: what the camera renders is what the material
    // projects.
    EXPECT_EQ(projector->material->GetTexture("_ShadowTex"), texture);
    EXPECT_EQ(camera->TargetTexture(), texture);
    // From here on the values are those MakeShadow gave the projector, now copied to the camera.
    EXPECT_TRUE(camera->Orthographic());
    EXPECT_EQ(camera->OrthographicSize(), 7);
    EXPECT_EQ(camera->FieldOfView(), 33);
    EXPECT_EQ(camera->Aspect(), 1.5f);
    EXPECT_EQ(camera->FarClipPlane(), 44);

    // A size changed later does not make a new texture.
    component->SetTextureWidth(64);
    Engine::FrameDriver::Step();
    EXPECT_EQ(component->shadowTexture, texture);

    // Destroyed: the texture goes back to the pool and nobody keeps pointing at it.
    auto material = projector->material;
    Engine::SceneObject::DestroyNow(shadow.Get());
    EXPECT_EQ(material->GetTexture("_ShadowTex"), nullptr);
    // The count drops to 0 although the local pointer still refers to the texture: it is the
    // return to the pool that counts, not the last reference.
    EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
  }
}

TEST_F(ShadowProjectorTest, TheShaderDetailIsCappedOnlyWhileTheShadowCameraRenders) {
  Engine::QualitySettings::SetQualityLevel(2);
  Engine::ShaderGlobals::SetGlobalMaximumLOD(600);
  auto shadow = MakeShadow(MakeMaterial(1));
  auto* shadowCamera = shadow->GetComponent<Engine::Camera>();
  auto* other = MakeCamera("other");
  // Zero is neither of the expected values, so a probe that never ran would fail the checks.
  int seenInShadow = 0, seenInOther = 0;
  // The probe runs before the global notification, at which point the cap is still in force.
  shadow->AddComponent<PostRenderProbe>()->onPostRender = [&] { seenInShadow = Engine::ShaderGlobals::GlobalMaximumLOD(); };
  other->Owner()->AddComponent<PostRenderProbe>()->onPostRender = [&] { seenInOther = Engine::ShaderGlobals::GlobalMaximumLOD(); };
  // Rendering by hand fixes the order: the shadow camera goes first, so a cap that was not lifted
  // would show up in the other camera.
  shadowCamera->Render();
  other->Render();
  EXPECT_EQ(seenInShadow, 10);
  EXPECT_EQ(seenInOther, 600);
  EXPECT_EQ(Engine::ShaderGlobals::GlobalMaximumLOD(), 600);
  // Once destroyed, its handlers are gone: the shadow camera's notifications no longer reach it.
  Engine::SceneObject::DestroyNow(shadow.Get());
  other->Render();
  EXPECT_EQ(Engine::ShaderGlobals::GlobalMaximumLOD(), 600);
}

TEST_F(ShadowProjectorTest, TheBlobFollowsItsBoneAndShrinksAsItRises) {
  struct Case {
    Engine::Vector3 bone;
    bool shown;
    float scale;  // times Scale
  };
  // The factor is 2 minus the bone's height, held at 0 from height 2 upwards. A bone below the
  // ground hides the blob instead.
  const Case cases[] = {{{1, -0.1f, 2}, false, 0}, {{1, 0, 2}, true, 2}, {{1, 1, 2}, true, 1},
                        {{1, 2, 2}, true, 0},      {{1, 3, 2}, true, 0}};
  // The blob shadow is switched off from level 2 on, so the test needs a lower one.
  Engine::QualitySettings::SetQualityLevel(1);
  auto bone = Engine::SceneObject::Create("bone");
  auto quad = Engine::SceneObject::Create("blob");
  quad->SetActive(false);
  auto* renderer = quad->AddComponent<Engine::MeshRenderer>();
  auto* blob = quad->AddComponent<Core::FollowShadow>();
  blob->bones = Engine::Handle<Engine::Transform>(bone->GetTransform());
  blob->Scale = {1, 2, 3};
  // The height of 9 must have no effect, since the blob stays at 0.01 whatever the bone does.
  blob->Offset = {0.5f, 9, -0.5f};
  quad->SetActive(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bone.y);
    bone->GetTransform()->SetLocalPosition(c.bone);
    Engine::FrameDriver::Step();
    EXPECT_EQ(renderer->Enabled(), c.shown);
    if (!c.shown) continue;
    // At height 1 the factor is 1 and the scale is {1, 2, 3}; at height 0 it is {2, 4, 6}.
    EXPECT_EQ(quad->GetTransform()->LocalScale(), (Engine::Vector3{c.scale, c.scale * 2, c.scale * 3}));
    // Only x and z follow the bone: 1 + 0.5 = 1.5 and 2 - 0.5 = 1.5.
    EXPECT_EQ(quad->GetTransform()->LocalPosition(), (Engine::Vector3{1.5f, 0.01f, 1.5f}));
  }
  // Without a bone it stays off.
  auto lone = Engine::SceneObject::Create("lone");
  lone->AddComponent<Engine::MeshRenderer>();
  auto* idle = lone->AddComponent<Core::FollowShadow>();
  // No frame has run yet, so the missing bone is noticed at waking, and the renderer is switched
  // off along with the component.
  EXPECT_FALSE(idle->Enabled());
  EXPECT_FALSE(lone->GetComponent<Engine::MeshRenderer>()->Enabled());
}

}  // namespace
