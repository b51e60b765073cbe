// Cameras and the render log: view and projection matrices against glm, depth order, culling by mask
// and by view, submesh and material pairing, and the frame's entries in drawing order.
#include "platform/engine/Camera.h"

#include <gtest/gtest.h>

#include "platform/engine/FrameDriver.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/RenderLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "tests/platform/engine/GlmOracle.h"
#include "tests/support/EngineFixture.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

using Engine::Camera;
using Engine::Handle;
using Engine::Material;
using Engine::Mesh;
using Engine::MeshFilter;
using Engine::MeshRenderer;
using Engine::Quaternion;
using Engine::RenderLog;
using Engine::SceneObject;
using Engine::Vector3;
using GlmOracle::Near;
using GlmOracle::ToGlm;

// Builds small scenes of cameras and box-shaped renderers and checks the matrices a camera
// computes and the draws it records. MakeCamera and MakeRenderer set up the scene, a frame step or
// a direct Render fills the shared render log, and the tests read the log back in order. Matrices
// are compared with ones glm builds from the same inputs. The log holds the latest frame, so it
// must be read before the next step replaces it.
class CameraTest : public TestSupport::EngineFixture {
 protected:
  // A camera at the origin looking down +Z.
  Camera* MakeCamera(const std::string& name, float depth = 0) {
    auto object = SceneObject::Create(name);
    Camera* camera = object->AddComponent<Camera>();
    camera->SetDepth(depth);
    // A fixed aspect keeps the culling results independent of the screen size; a test of the
    // automatic aspect must reset it first.
    camera->SetAspect(1);
    return camera;
  }
  // A renderer of a unit cube's corners (bounds only matter) with `submeshes` submeshes.
  MeshRenderer* MakeRenderer(const std::string& name, const Vector3& at, int submeshes,
                             std::vector<std::shared_ptr<Material>> materials) {
    auto object = SceneObject::Create(name);
    object->GetTransform()->SetPosition(at);
    auto mesh = std::make_shared<Mesh>(name + "-mesh");
    // These three points are enough to span a box from -0.5 to 0.5 on each axis, which is what
    // culling by view needs.
    mesh->SetVertices({{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}});
    mesh->SetSubMeshCount(submeshes);
    // Every submesh gets the same triangle, so log entries are told apart by submesh index and
    // material, not by geometry.
    for (int s = 0; s < submeshes; ++s) mesh->SetTriangles({0, 1, 2}, s);
    object->AddComponent<MeshFilter>()->SetSharedMesh(mesh);
    auto* renderer = object->AddComponent<MeshRenderer>();
    renderer->SetSharedMaterials(std::move(materials));
    return renderer;
  }
  static std::shared_ptr<Material> MakeMaterial(const std::string& name) {
    auto material = std::make_shared<Material>();
    material->SetName(name);
    return material;
  }
};

TEST_F(CameraTest, ViewAndProjectionMatchGlmWithTheCameraLookingAlongItsForward) {
  Camera* camera = MakeCamera("main");
  Engine::Transform* t = camera->Owner()->GetTransform();
  t->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(20, 40, 0));
  t->SetLocalScale({3, 3, 3});  // scale does not reach the view
  glm::vec3 eye = ToGlm(t->Position());
  // The world is left-handed, so its look-at is glm's left-handed one; camera space then flips z to look
  // down -Z, keeping x to the right.
  glm::mat4 expectedView =
      glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::lookAtLH(eye, eye + ToGlm(t->Forward()), ToGlm(t->Up()));
  EXPECT_TRUE(Near(camera->WorldToCameraMatrix(), expectedView, 1e-4f));
  camera->SetFieldOfView(50);
  camera->SetNearClipPlane(0.5f);
  camera->SetFarClipPlane(200);
  camera->SetAspect(2);
  // The expected projection is right-handed with depth from -1 to 1, which fits a camera space
  // that looks down -Z.
  EXPECT_TRUE(Near(camera->ProjectionMatrix(), glm::perspectiveRH_NO(glm::radians(50.0f), 2.0f, 0.5f, 200.0f), 1e-5f));
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(4);
  // The orthographic size is half the height: 4 gives -4 to 4 vertically, and the aspect of 2
  // widens that to -8 to 8.
  EXPECT_TRUE(Near(camera->ProjectionMatrix(), glm::orthoRH_NO(-8.0f, 8.0f, -4.0f, 4.0f, 0.5f, 200.0f), 1e-6f));
  // A point straight ahead lands in the middle of the viewport at its distance.
  Vector3 ahead = t->Position() + t->Forward() * 10;
  // The z of a viewport point is the distance in world units, here 10, not a depth squeezed into 0
  // to 1.
  EXPECT_TRUE(Near(camera->WorldToViewportPoint(ahead), Vector3{0.5f, 0.5f, 10}, 1e-4f));
  // Hand-set matrices stay until reset.
  Engine::Matrix4x4 custom = Engine::Matrix4x4::Scale({2, 2, 2});
  // The scale matrix resembles neither computed matrix, so reading it back shows that the override
  // is in use.
  camera->SetProjectionMatrix(custom);
  camera->SetWorldToCameraMatrix(custom);
  EXPECT_EQ(camera->ProjectionMatrix(), custom);
  EXPECT_EQ(camera->WorldToCameraMatrix(), custom);
  camera->ResetProjectionMatrix();
  camera->ResetWorldToCameraMatrix();
  // After the reset the view is computed from the transform again, so it must match the same glm
  // matrix as before.
  EXPECT_TRUE(Near(camera->WorldToCameraMatrix(), expectedView, 1e-4f));
}

TEST_F(CameraTest, AspectComesFromTheTargetOrTheScreenUnlessSet) {
  Camera* camera = MakeCamera("main");
  // MakeCamera has set the aspect to 1, and a set value wins over both the target and the screen.
  camera->ResetAspect();
  Engine::Screen::SetSize(1920, 1080);
  EXPECT_NEAR(camera->Aspect(), 16.0f / 9, 1e-6f);
  camera->SetTargetTexture(std::make_shared<Engine::Texture>("rt", 256, 128, "RGBA32", std::vector<std::uint8_t>{}));
  // 256 / 128 = 2: the target's shape takes over from the 16:9 screen.
  EXPECT_EQ(camera->Aspect(), 2);
  camera->SetAspect(0.5f);
  EXPECT_EQ(camera->Aspect(), 0.5f);
}

TEST_F(CameraTest, AFrameRecordsEachCameraByDepthWithSubmeshesPairedToMaterials) {
  auto a = MakeMaterial("a"), b = MakeMaterial("b"), c = MakeMaterial("c");
  a->EnableKeyword("FOG");
  a->SetFloat("_Glow", 0.5f);
  // The later camera in depth is created first, so creation order alone could not give the
  // expected rows.
  Camera* late = MakeCamera("late", 5);
  Camera* early = MakeCamera("early", -1);
  MeshRenderer* two = MakeRenderer("two", {0, 0, 10}, 2, {a, b});
  MeshRenderer* extra = MakeRenderer("extra", {1, 0, 10}, 1, {c, a});     // the second material redraws submesh 0
  MeshRenderer* short_ = MakeRenderer("short", {-1, 0, 10}, 3, {b, nullptr});  // submesh 2 has no material
  // Clears bit 8 of the mask, so this camera skips layer 8, where the object "short" is put next.
  // That leaves five draws for the early camera and four for this one, nine in all.
  late->SetCullingMask(~(1 << 8));
  short_->Owner()->SetLayer(8);
  Engine::FrameDriver::Step();

  // Holds the parts of an entry that show order and pairing; the remaining fields are checked on
  // the first entry below.
  struct Row { std::string camera, object; int submesh; std::string material; };
  std::vector<Row> rows;
  for (const auto& e : RenderLog::Entries()) rows.push_back({e.cameraName, e.objectName, e.submesh, e.material.name});
  const std::vector<Row> expected = {
      {"early", "two", 0, "a"}, {"early", "two", 1, "b"}, {"early", "extra", 0, "c"}, {"early", "extra", 0, "a"},
      {"early", "short", 0, "b"}, {"late", "two", 0, "a"}, {"late", "two", 1, "b"}, {"late", "extra", 0, "c"},
      {"late", "extra", 0, "a"}};
  // Stops the test on a size mismatch, as the loop below indexes both vectors with one counter.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].camera, expected[i].camera) << i;
    EXPECT_EQ(rows[i].object, expected[i].object) << i;
    EXPECT_EQ(rows[i].submesh, expected[i].submesh) << i;
    EXPECT_EQ(rows[i].material, expected[i].material) << i;
  }
  const auto& first = RenderLog::Entries().front();
  EXPECT_EQ(first.frame, 1);
  EXPECT_EQ(first.cameraId, early->InstanceId());
  EXPECT_EQ(first.meshName, "two-mesh");
  EXPECT_EQ(first.material.keywords, std::set<std::string>{"FOG"});
  EXPECT_EQ(first.material.floats.at("_Glow"), 0.5f);
  EXPECT_TRUE(Near(first.localToWorld.GetPosition(), Vector3{0, 0, 10}, 0));
  EXPECT_EQ(RenderLog::EntriesOfCamera(late->InstanceId()).size(), 4u);
  // Two cameras times two materials give four entries, though the mesh has a single submesh.
  EXPECT_EQ(RenderLog::EntriesOfRenderer(extra->InstanceId()).size(), 4u);
  EXPECT_TRUE(two->IsVisible());

  // The snapshot is a copy: later changes show only in later frames.
  a->SetFloat("_Glow", 1);
  EXPECT_EQ(RenderLog::Entries().front().material.floats.at("_Glow"), 0.5f);
  Engine::FrameDriver::Step();
  EXPECT_EQ(RenderLog::Entries().front().frame, 2);
  EXPECT_EQ(RenderLog::Entries().front().material.floats.at("_Glow"), 1);
  EXPECT_EQ(RenderLog::Entries().size(), expected.size());  // the previous frame's entries are gone
}

TEST_F(CameraTest, WhatIsDisabledInactiveBehindOrOutOfViewIsNotDrawn) {
  MakeCamera("main");
  auto m = MakeMaterial("m");
  MeshRenderer* seen = MakeRenderer("seen", {0, 0, 10}, 1, {m});
  MeshRenderer* behind = MakeRenderer("behind", {0, 0, -10}, 1, {m});
  MeshRenderer* aside = MakeRenderer("aside", {100, 0, 10}, 1, {m});
  MeshRenderer* far = MakeRenderer("far", {0, 0, 2000}, 1, {m});
  MeshRenderer* disabled = MakeRenderer("disabled", {0, 0, 10}, 1, {m});
  disabled->SetEnabled(false);
  MeshRenderer* inactive = MakeRenderer("inactive", {0, 0, 10}, 1, {m});
  inactive->Owner()->SetActive(false);
  MeshRenderer* meshless = MakeRenderer("meshless", {0, 0, 10}, 1, {m});
  // The renderer stays enabled and keeps its material; taking away the mesh alone must be enough
  // to stop the draw.
  meshless->Owner()->GetComponent<MeshFilter>()->SetSharedMesh(nullptr);
  // With its centre at x = 5.9 the box runs from 5.4 to 6.4, so a part inside the view must be
  // enough for a draw.
  MeshRenderer* edge = MakeRenderer("edge", {5.9f, 0, 10}, 1, {m});  // its box straddles the view's side
  Engine::FrameDriver::Step();
  std::vector<std::string> drawn;
  for (const auto& e : RenderLog::Entries()) drawn.push_back(e.objectName);
  // The survivors are listed in the order they were created.
  EXPECT_EQ(drawn, (std::vector<std::string>{"seen", "edge"}));
  for (MeshRenderer* r : {behind, aside, far, disabled, inactive, meshless}) EXPECT_FALSE(r->IsVisible());
  EXPECT_TRUE(seen->IsVisible());
  EXPECT_TRUE(edge->IsVisible());

  // A disabled camera draws nothing in the frame, yet renders on request.
  Camera* camera = Camera::AllCameras().at(0);
  camera->SetEnabled(false);
  Engine::FrameDriver::Step();
  // The step still drops the previous frame's entries, so with no enabled camera the log ends up
  // empty and visibility falls back to false.
  EXPECT_TRUE(RenderLog::Entries().empty());
  EXPECT_FALSE(seen->IsVisible());
  camera->Render();
  // The direct render applies the same culling as a frame does, so "seen" and "edge" are drawn
  // again.
  EXPECT_EQ(RenderLog::Entries().size(), 2u);
}

}  // namespace
