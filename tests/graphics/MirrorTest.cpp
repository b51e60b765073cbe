// Planar mirrors: the reflection camera's geometry checked against the plane (points on the plane land on its
// near plane, a point above the plane is seen where the viewer sees its mirror image), the texture handed to
// the materials, no nested reflections, degenerate planes skipped, and the hidden cameras torn down.
#include "graphics/Mirror.h"

#include <functional>

#include "graphics/BakeMirror.h"
#include "platform/engine/GL.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/QualitySettings.h"
#include "tests/graphics/EffectFixture.h"

namespace {

using Engine::Matrix4x4;
using Engine::Vector3;
using Engine::Vector4;

// What a reflection camera looked like while it rendered.
struct Seen {
  int renders = 0;
  Vector3 position;
  Matrix4x4 view, projection;
  bool invertCulling = false;
  int cullingMask = 0;
  // Starts at -1 so that the 0 expected during a reflection can only come from a probe that ran.
  int pixelLights = -1;
  bool orthographic = false;
  std::shared_ptr<Engine::Texture> target;
};

// Sits on the hidden reflection camera's object and copies its state just before it draws. The
// tests need it because much of that state is temporary: once the viewer's render is over, the
// camera is back at the viewer's position and the culling flag and pixel light count are restored,
// so reading them afterwards would show nothing of the reflection.
class RenderProbe : public Engine::Component, public Engine::CameraCallbacks {
 public:
  // Points at a local of the test and is used unchecked: set it before the camera renders again,
  // and keep the local alive as long as it may render.
  Seen* seen = nullptr;
  void OnPreRender() override {
    auto* camera = Owner()->GetComponent<Engine::Camera>();
    // The count adds up over renders while the other fields are overwritten, so they describe the
    // latest one.
    ++seen->renders;
    seen->position = Owner()->GetTransform()->Position();
    seen->view = camera->WorldToCameraMatrix();
    seen->projection = camera->ProjectionMatrix();
    seen->invertCulling = Engine::GL::InvertCulling();
    seen->cullingMask = camera->CullingMask();
    seen->pixelLights = Engine::QualitySettings::PixelLightCount();
    seen->orthographic = camera->Orthographic();
    seen->target = camera->TargetTexture();
  }
};

class MirrorTest : public TestSupport::EffectFixture {
 protected:
  // A quad in the XZ plane, drawn by a renderer with the given materials.
  template <class T>
  T* MakeMirrorObject(const std::string& name, Vector3 at, std::vector<std::shared_ptr<Engine::Material>> materials) {
    auto object = Engine::SceneObject::Create(name);
    object->GetTransform()->SetPosition(at);
    auto mesh = std::make_shared<Engine::Mesh>();
    // Ten units square around the object's origin. Both triangles wind so that the cross product
    // of the two edges from their first corner points up: for 0, 2, 1 it is (10, 0, 10) x (10, 0,
    // 0) = (0, 100, 0).
    mesh->SetVertices({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2}, 0);
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    object->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
    return object->AddComponent<T>();
  }
  Engine::Camera* MakeViewer(Vector3 at, Vector3 euler) {
    auto* camera = MakeCamera("viewer");
    camera->Owner()->GetTransform()->SetPosition(at);
    camera->Owner()->GetTransform()->SetEulerAngles(euler);
    return camera;
  }
  static Vector4 Clip(const Seen& seen, Vector3 p) { return seen.projection * (seen.view * Vector4{p.x, p.y, p.z, 1}); }
};

TEST_F(MirrorTest, TheReflectionCameraSeesTheWorldMirroredAndClipsAtThePlane) {
  auto* viewer = MakeViewer({1, 3, -6}, {25, 10, 0});
  auto withRef = MakeMaterial(1, {"_Ref"});
  auto without = MakeMaterial(1);
  auto* mirror = MakeMirrorObject<Mirror>("floor", {0, 0, 0}, {withRef, without});
  mirror->cam = Engine::Handle<Engine::Camera>(viewer);
  mirror->m_ReflectLayers = ~(1 << 7);
  Engine::QualitySettings::SetPixelLightCount(3);

  // This first render only brings the reflection camera into being, since the probe needs its
  // object to sit on. The second render, further down, is the one measured.
  viewer->Render();
  auto* reflection = mirror->ReflectionCameraFor(viewer);
  ASSERT_NE(reflection, nullptr);
  EXPECT_EQ(reflection->Owner()->Name(), "MirrorCamera");
  EXPECT_EQ(reflection->Owner()->Parent(), viewer->Owner());
  EXPECT_FALSE(reflection->Enabled());
  EXPECT_NE(reflection->Owner()->GetComponent<Engine::Skybox>(), nullptr);
  EXPECT_NE(reflection->Owner()->GetComponent<Engine::FlareLayer>(), nullptr);
  Seen seen;
  reflection->Owner()->AddComponent<RenderProbe>()->seen = &seen;
  viewer->Render();
  ASSERT_EQ(seen.renders, 1);

  // The reflection plane is the mirror's, raised by the clip offset: y = 0.015.
  const float plane = mirror->m_ClipPlaneOffset;
  const Vector3 eye{1, 3, -6};
  // The plane lies halfway between the eye and its image: with the eye at y = 3 and the plane at
  // 0.015 the camera must stand at 2 * 0.015 - 3 = -2.97, with x and z unchanged.
  EXPECT_NEAR((seen.position.y + eye.y) / 2, plane, 1e-4f);
  EXPECT_NEAR(seen.position.x, eye.x, 1e-4f);
  EXPECT_NEAR(seen.position.z, eye.z, 1e-4f);
  // Points on the clip plane land on the near plane of the oblique projection (depth -1).
  for (Vector3 p : {Vector3{0, plane, 0}, Vector3{2, plane, 1}, Vector3{-1.5f, plane, 3}}) {
    const Vector4 clip = Clip(seen, p);
    EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f) << p.x << " " << p.z;
  }
  // A point above the plane is seen where the viewer sees its mirror image below it.
  const Matrix4x4 viewerClip = viewer->ProjectionMatrix() * viewer->WorldToCameraMatrix();
  // For the point at y = 1 the viewer's counterpart is at 2 * 0.015 - 1 = -0.97. Only x and y are
  // compared: the oblique near plane alters the depth row of the projection, so z would not agree.
  for (Vector3 p : {Vector3{0.5f, 1, 2}, Vector3{-2, 0.5f, 4}}) {
    const Vector4 reflected = Clip(seen, p);
    const Vector4 mirrored = viewerClip * Vector4{p.x, 2 * plane - p.y, p.z, 1};
    EXPECT_NEAR(reflected.x / reflected.w, mirrored.x / mirrored.w, 1e-4f);
    EXPECT_NEAR(reflected.y / reflected.w, mirrored.y / mirrored.w, 1e-4f);
  }
  // Mirroring reverses the winding of triangles on screen, so front and back faces swap and
  // culling has to be inverted. The flag is global, hence the check that it is off again once the
  // viewer has rendered.
  EXPECT_TRUE(seen.invertCulling);
  EXPECT_FALSE(Engine::GL::InvertCulling());
  EXPECT_EQ(seen.cullingMask, ~(1 << 7));
  // Pixel lights are switched off for the reflection alone; this setting is global too, so the 3
  // set above must come back.
  EXPECT_EQ(seen.pixelLights, 0);
  EXPECT_EQ(Engine::QualitySettings::PixelLightCount(), 3);
  // The reflection camera goes back to the viewer's position; the viewer is untouched.
  EXPECT_LT(Vector3::Distance(reflection->Owner()->GetTransform()->Position(), eye), 1e-4f);
  EXPECT_EQ(viewer->Owner()->GetTransform()->Position(), eye);

  const auto texture = mirror->ReflectionTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(seen.target, texture);
  EXPECT_EQ(texture->Name(), "__MirrorReflection");
  EXPECT_EQ(texture->Width(), 256);
  EXPECT_EQ(texture->DepthBits(), 16);
  EXPECT_TRUE(texture->settings.isPowerOfTwo);
  // A material takes part by having the _Ref property: the one without it gets neither the texture
  // nor the keyword, though both are on the same renderer.
  EXPECT_EQ(withRef->GetTexture("_Ref"), texture);
  EXPECT_TRUE(withRef->IsKeywordEnabled("PLANE_REFLECTION"));
  EXPECT_FALSE(without->HasProperty("_Ref"));
  EXPECT_FALSE(without->IsKeywordEnabled("PLANE_REFLECTION"));
}

TEST_F(MirrorTest, ATextureSizeChangeReturnsTheOldTextureAndTeardownFreesEverything) {
  auto* viewer = MakeViewer({0, 3, -6}, {25, 0, 0});
  auto* mirror = MakeMirrorObject<Mirror>("floor", {}, {MakeMaterial(1, {"_Ref"})});
  mirror->cam = Engine::Handle<Engine::Camera>(viewer);
  viewer->Render();
  // Holding the old texture keeps its object alive, so the comparison below cannot be fooled by a
  // new one at the same address.
  const auto first = mirror->ReflectionTexture();
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 1);
  // The new size takes effect at the next render, where the old texture is returned: the live
  // count stays at 1 instead of growing to 2.
  mirror->m_TextureSize = 128;
  viewer->Render();
  EXPECT_NE(mirror->ReflectionTexture(), first);
  EXPECT_EQ(mirror->ReflectionTexture()->Width(), 128);
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 1);
  Engine::Handle<Engine::SceneObject> reflection(mirror->ReflectionCameraFor(viewer)->Owner());
  Engine::SceneObject::Destroy(mirror->Owner());
  // Destroy only marks the object; the frame step carries it out. The viewer lives on, so its
  // child camera has to be freed by the mirror and not through its parent.
  Engine::FrameDriver::Step();
  EXPECT_FALSE(reflection);
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
}

TEST_F(MirrorTest, MirrorsOfOneCameraShareItsReflectionCameraAndNeverReflectInsideAReflection) {
  auto* viewer = MakeViewer({0, 3, -6}, {25, 0, 0});
  auto* a = MakeMirrorObject<Mirror>("a", {}, {MakeMaterial(1, {"_Ref"})});
  auto* b = MakeMirrorObject<Mirror>("b", {0, 0.5f, 0}, {MakeMaterial(1, {"_Ref"})});
  a->cam = b->cam = Engine::Handle<Engine::Camera>(viewer);
  viewer->Render();
  ASSERT_NE(a->ReflectionCameraFor(viewer), nullptr);
  EXPECT_EQ(a->ReflectionCameraFor(viewer), b->ReflectionCameraFor(viewer));
  Seen seen;
  a->ReflectionCameraFor(viewer)->Owner()->AddComponent<RenderProbe>()->seen = &seen;
  viewer->Render();
  // One reflection render per mirror: the reflection camera sees the other mirror, which does not
  // render a reflection of its own from inside.
  EXPECT_EQ(seen.renders, 2);
}

TEST_F(MirrorTest, ADegeneratePlaneSkipsThePass) {
  struct Case {
    const char* what;
    bool flat;
    Vector3 eye;
  };
  // Neither case has a usable plane. In the first the eye is at the mirror itself, so the
  // direction between them, which serves as the normal when the mirror is not flat, has zero
  // length. In the second the eye is at y = 0.015, the height of the offset plane, so its distance
  // to it is 0.
  const Case cases[] = {
      {"camera at the mirror, plane along the view", false, {0, 0, 0}},
      {"camera on the flat plane", true, {0, 0.015f, -6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* viewer = MakeViewer(c.eye, {0, 0, 0});
    auto* mirror = MakeMirrorObject<Mirror>("floor", {}, {MakeMaterial(1, {"_Ref"})});
    mirror->m_IsFlatMirror = c.flat;
    mirror->cam = Engine::Handle<Engine::Camera>(viewer);
    viewer->Render();
    EXPECT_EQ(mirror->ReflectionCameraFor(viewer), nullptr);
    EXPECT_EQ(mirror->ReflectionTexture(), nullptr);
    Engine::SceneObject::DestroyNow(mirror->Owner());
    Engine::SceneObject::DestroyNow(viewer->Owner());
  }
}

TEST_F(MirrorTest, ATiltedMirrorFacesFromTheCameraAndFollowsIt) {
  auto* viewer = MakeViewer({0, 0, -6}, {0, 0, 0});
  auto* mirror = MakeMirrorObject<Mirror>("pane", {0, 0, 4}, {MakeMaterial(1, {"_Ref"})});
  mirror->m_IsFlatMirror = false;
  mirror->cam = Engine::Handle<Engine::Camera>(viewer);
  viewer->Render();
  Seen seen;
  mirror->ReflectionCameraFor(viewer)->Owner()->AddComponent<RenderProbe>()->seen = &seen;
  // The second eye shows that the plane is worked out anew at each render and not kept from the
  // first.
  for (Vector3 eye : {Vector3{0, 0, -6}, Vector3{3, 1, -2}}) {
    viewer->Owner()->GetTransform()->SetPosition(eye);
    viewer->Render();
    // The plane's normal runs from the camera to the mirror: the mirror image of the eye lies beyond the
    // plane on that line, as far from the mirror point as the eye is... minus twice the clip offset.
    const Vector3 toMirror = (Vector3{0, 0, 4} - eye).Normalized();
    // For the eye at (0, 0, -6) the mirror is 10 away along +z, so the plane is at z = 4 + 0.015
    // and the image at -6 + 2 * 10.015 = 14.03.
    const Vector3 expected = eye + toMirror * (2 * ((Vector3{0, 0, 4} - eye).Magnitude() + mirror->m_ClipPlaneOffset));
    EXPECT_LT(Vector3::Distance(seen.position, expected), 1e-3f);
  }
}

TEST_F(MirrorTest, CameraModesAndTheSkyAreCopiedFromTheViewerWhichStaysUntouched) {
  struct Case {
    const char* what;
    Engine::CameraClearFlags viewerClears;
    bool viewerSky;         // the viewer has a skybox component
    bool skyMaterial;       // and it has a material
    Engine::CameraClearFlags reflectionClears;  // what the reflection camera clears with afterwards
    bool reflectionSkyOn;   // its skybox component is enabled
  };
  // The viewer's sky matters only when it clears with Skybox: the reflection's own component is
  // then on just if there is a material to show. In the other modes the component stays enabled.
  const Case cases[] = {
      {"sky with material", Engine::CameraClearFlags::Skybox, true, true, Engine::CameraClearFlags::Skybox, true},
      {"sky without material", Engine::CameraClearFlags::Skybox, true, false, Engine::CameraClearFlags::Skybox, false},
      {"no sky component", Engine::CameraClearFlags::Skybox, false, false, Engine::CameraClearFlags::Skybox, false},
      {"solid colour", Engine::CameraClearFlags::SolidColor, false, false, Engine::CameraClearFlags::SolidColor, true},
      // Depth only: just the background colour is copied; the reflection keeps its own clear mode.
      {"depth only", Engine::CameraClearFlags::Depth, false, false, Engine::CameraClearFlags::Skybox, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* viewer = MakeViewer({0, 3, -6}, {25, 0, 0});
    viewer->SetClearFlags(c.viewerClears);
    viewer->SetBackgroundColor({0.1f, 0.2f, 0.3f, 1});
    viewer->SetFieldOfView(42);
    viewer->SetFarClipPlane(321);
    auto skyMaterial = MakeMaterial(1);
    if (c.viewerSky) viewer->Owner()->AddComponent<Engine::Skybox>()->material = c.skyMaterial ? skyMaterial : nullptr;
    auto* mirror = MakeMirrorObject<Mirror>("floor", {}, {MakeMaterial(1, {"_Ref"})});
    mirror->cam = Engine::Handle<Engine::Camera>(viewer);
    viewer->Render();
    auto* reflection = mirror->ReflectionCameraFor(viewer);
    ASSERT_NE(reflection, nullptr);
    EXPECT_EQ(reflection->ClearFlags(), c.reflectionClears);
    EXPECT_EQ(reflection->BackgroundColor(), (Engine::Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(reflection->FieldOfView(), 42);
    EXPECT_EQ(reflection->FarClipPlane(), 321);
    auto* sky = reflection->Owner()->GetComponent<Engine::Skybox>();
    EXPECT_EQ(sky->Enabled(), c.reflectionSkyOn);
    if (c.skyMaterial) EXPECT_EQ(sky->material, skyMaterial);
    EXPECT_EQ(viewer->ClearFlags(), c.viewerClears);
    // Every case needs a new pair, as the reflection camera keeps its modes between renders: the
    // depth-only case expects the Skybox clear mode of a new camera, and would find SolidColor
    // left over from the case before.
    Engine::SceneObject::DestroyNow(mirror->Owner());
    Engine::SceneObject::DestroyNow(viewer->Owner());
  }
}

using BakeMirrorTest = MirrorTest;

// No cam is set here, unlike for Mirror: the component answers to whichever camera draws it and
// keeps one hidden camera per viewer, two after the two renders below.
TEST_F(BakeMirrorTest, ReflectsForWhicheverCameraRendersIt) {
  auto* first = MakeViewer({0, 3, -6}, {25, 30, 0});
  auto* second = MakeViewer({2, 5, -4}, {40, -10, 0});
  auto water = MakeMaterial(1, {"_MirrorTex"});
  auto* mirror = MakeMirrorObject<BakeMirror>("water", {0, 1, 0}, {water});
  // Added to the object's y of 1, so the surface is at 1.5 and the second viewer's eye at y = 5 is
  // mirrored to 2 * 1.5 - 5 = -2.
  mirror->m_WaterHeight = 0.5f;
  mirror->m_ReflectLayers = -1;
  first->Render();
  second->Render();
  EXPECT_EQ(mirror->ReflectionCameraCount(), 2);
  auto* reflection = mirror->ReflectionCameraFor(second);
  ASSERT_NE(reflection, nullptr);
  EXPECT_NE(reflection, mirror->ReflectionCameraFor(first));
  EXPECT_EQ(reflection->Owner()->Name(), "Mirror Camera");
  EXPECT_EQ(reflection->Owner()->Parent(), nullptr);

  Seen seen;
  reflection->Owner()->AddComponent<RenderProbe>()->seen = &seen;
  second->Render();
  ASSERT_EQ(seen.renders, 1);
  // The reflection plane is the water surface: y = 1 + 0.5.
  EXPECT_NEAR((seen.position.y + 5) / 2, 1.5f, 1e-4f);
  // The mask of -1 has all bits set, yet layer 4 comes out cleared (~16 = -17), whereas Mirror
  // above passes its mask on with bit 4 intact.
  EXPECT_EQ(seen.cullingMask, ~(1 << 4));
  EXPECT_TRUE(seen.orthographic);
  EXPECT_NEAR(reflection->Owner()->GetTransform()->EulerAngles().x, 0, 1e-3f);
  // The clip plane lies the clip offset above the water.
  const Vector4 clip = Clip(seen, {0.3f, 1.5f + mirror->m_ClipPlaneOffset, 0.7f});
  EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3f);

  const auto texture = mirror->ReflectionTexture();
  EXPECT_EQ(water->GetTexture("_MirrorTex"), texture);
  EXPECT_EQ(texture->Width(), 1024);
  EXPECT_EQ(texture->AntiAliasing(), 2);
  EXPECT_EQ(texture->GetFormat(), Engine::RenderTextureFormat::RGB565);
}

TEST_F(BakeMirrorTest, WithoutTheSixteenBitFormatItTakesTheUsualOne) {
  Engine::SystemInfo::SetRenderTextureFormatSupported(Engine::RenderTextureFormat::RGB565, false);
  auto* viewer = MakeViewer({0, 3, -6}, {25, 0, 0});
  auto* mirror = MakeMirrorObject<BakeMirror>("water", {}, {MakeMaterial(1, {"_MirrorTex"})});
  viewer->Render();
  ASSERT_NE(mirror->ReflectionTexture(), nullptr);
  EXPECT_EQ(mirror->ReflectionTexture()->GetFormat(), Engine::RenderTextureFormat::ARGB32);
}

TEST_F(BakeMirrorTest, TheHiddenCameraOfAViewerThatIsGoneIsFreedAndDisablingFreesTheRest) {
  auto* kept = MakeViewer({0, 3, -6}, {25, 0, 0});
  auto* gone = MakeViewer({1, 3, -6}, {25, 0, 0});
  auto* mirror = MakeMirrorObject<BakeMirror>("water", {}, {MakeMaterial(1, {"_MirrorTex"})});
  kept->Render();
  gone->Render();
  Engine::Handle<Engine::SceneObject> orphan(mirror->ReflectionCameraFor(gone)->Owner());
  Engine::Handle<Engine::SceneObject> other(mirror->ReflectionCameraFor(kept)->Owner());
  Engine::SceneObject::DestroyNow(gone->Owner());
  // Rendering for the remaining viewer is what clears out the orphan: the hidden camera has no
  // parent, so it does not go down with its own viewer.
  kept->Render();
  EXPECT_FALSE(orphan);
  EXPECT_EQ(mirror->ReflectionCameraCount(), 1);
  // A reflection camera destroyed by someone else is skipped at teardown.
  Engine::SceneObject::DestroyNow(other.Get());
  // Disabling takes effect at once, with no frame step: the count and the texture are checked
  // straight after the call.
  mirror->SetEnabled(false);
  EXPECT_EQ(mirror->ReflectionCameraCount(), 0);
  EXPECT_EQ(mirror->ReflectionTexture(), nullptr);
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
}

}  // namespace
