// A camera's render with callbacks: their order, renders of other cameras from inside one, no re-entry of the
// same camera, the image chain through temporaries, and an effect gone mid-render that still passes the frame on.
#include "platform/engine/CameraCallbacks.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshFilter.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/RenderLog.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "tests/support/EngineFixture.h"

namespace {

std::vector<std::string>* journal = nullptr;  // what the recorders saw, in order

// Writes every callback it gets into the journal, under its name; optional actions run inside them.
class Recorder : public Engine::Component, public Engine::CameraCallbacks {
 public:
  std::string name;
  bool imageEffect = false;
  std::function<void()> onWillRender, onPreRender, onPostRender;
  void OnPreCull() override { journal->push_back(name + ":precull"); }
  void OnWillRenderObject() override {
    journal->push_back(name + ":willrender:" + (Engine::Camera::Current() ? Engine::Camera::Current()->Owner()->Name() : "none"));
    if (onWillRender) onWillRender();
  }
  void OnPreRender() override {
    journal->push_back(name + ":prerender");
    if (onPreRender) onPreRender();
  }
  void OnPostRender() override {
    journal->push_back(name + ":postrender");
    if (onPostRender) onPostRender();
  }
  bool WantsRenderImage() const override { return imageEffect; }
  void OnRenderImage(const std::shared_ptr<Engine::RenderTexture>& source,
                     const std::shared_ptr<Engine::RenderTexture>& destination) override {
    journal->push_back(name + ":image");
    Engine::Graphics::Blit(source, destination);
  }
};

class CameraCallbacksTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    journal = &lines;
  }
  void TearDown() override {
    EngineFixture::TearDown();
    journal = nullptr;
  }
  static Engine::Camera* MakeCamera(const std::string& name) {
    return Engine::SceneObject::Create(name)->AddComponent<Engine::Camera>();
  }
  // A drawn quad in front of the cameras at the origin.
  static Engine::SceneObject* MakeDrawn(const std::string& name) {
    auto object = Engine::SceneObject::Create(name);
    object->GetTransform()->SetPosition({0, 0, 5});
    auto mesh = std::make_shared<Engine::Mesh>();
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}});
    mesh->SetTriangles({0, 1, 2}, 0);
    object->AddComponent<Engine::MeshFilter>()->SetSharedMesh(mesh);
    object->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials({std::make_shared<Engine::Material>()});
    return object.Get();
  }
  template <class T = Recorder>
  static T* Record(Engine::SceneObject* object, const std::string& name) {
    auto* recorder = object->AddComponent<T>();
    recorder->name = name;
    return recorder;
  }
  std::vector<std::string> lines;
};

TEST_F(CameraCallbacksTest, CallbacksRunInTheEngineOrderAroundTheDrawing) {
  auto* camera = MakeCamera("main");
  Record(camera->Owner(), "cam");
  Record(MakeDrawn("quad"), "quad");
  auto* hidden = MakeDrawn("hidden");
  hidden->SetLayer(5);
  Record(hidden, "hidden");
  camera->SetCullingMask(~(1 << 5));
  std::vector<std::string> notified;
  Engine::Camera::AddPreRenderListener([&](Engine::Camera* c) {
    notified.push_back("pre:" + c->Owner()->Name());
    lines.push_back("global:pre");
  });
  const int post = Engine::Camera::AddPostRenderListener([&](Engine::Camera*) { lines.push_back("global:post"); });
  camera->Render();
  const std::vector<std::string> expected = {"cam:precull", "quad:willrender:main", "cam:prerender", "global:pre",
                                             "cam:postrender", "global:post"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Engine::Camera::Current(), nullptr);
  // The quad was drawn, the hidden one not.
  ASSERT_EQ(Engine::RenderLog::Entries().size(), 1u);
  EXPECT_EQ(Engine::RenderLog::Entries()[0].objectName, "quad");
  Engine::Camera::RemovePostRenderListener(post);
  lines.clear();
  camera->Render();
  EXPECT_EQ(lines.back(), "cam:postrender");
}

TEST_F(CameraCallbacksTest, AnotherCameraRendersFromInsideACallbackButTheSameOneIsNotReentered) {
  auto* main = MakeCamera("main");
  auto* inner = MakeCamera("inner");
  inner->SetEnabled(false);
  auto* quad = Record(MakeDrawn("quad"), "quad");
  int depth = 0;
  quad->onWillRender = [&] {
    if (++depth > 3) return;  // a guard for the test itself: the engine must stop this first
    inner->Render();
    main->Render();
  };
  main->Render();
  // main -> quad -> inner (-> quad -> inner refused, main refused) ; main refused.
  const std::vector<std::string> expected = {"quad:willrender:main", "quad:willrender:inner"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Engine::RenderLog::EntriesOfCamera(inner->InstanceId()).size(), 1u);
  EXPECT_EQ(Engine::RenderLog::EntriesOfCamera(main->InstanceId()).size(), 1u);
}

TEST_F(CameraCallbacksTest, ImageEffectsChainThroughTemporariesAndAGoneEffectPassesTheFrameOn) {
  Engine::Screen::SetSize(320, 200);
  auto* camera = MakeCamera("main");
  MakeDrawn("quad");
  auto* first = Record(camera->Owner(), "first");
  first->imageEffect = true;
  auto* second = Record(camera->Owner(), "second");
  second->imageEffect = true;
  // Disabled in the post-render step, after the camera drew for the chain: its place copies the image on.
  first->onPostRender = [&] { second->SetEnabled(false); };
  camera->Render();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "first:image"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "second:image"), 0);
  const auto& blits = Engine::Graphics::Blits();
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].source->Width(), 320);
  EXPECT_EQ(blits[1].source, blits[0].destination);
  EXPECT_EQ(blits[1].destination, nullptr);  // the screen
  // The quad was drawn into the first temporary, not the screen.
  EXPECT_EQ(Engine::RenderLog::Entries()[0].targetId, blits[0].source->InstanceId());
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
  // Blits are in the render log too, with their pass and the camera that rendered.
  int logged = 0;
  for (const auto& entry : Engine::RenderLog::Entries())
    if (entry.kind == Engine::RenderLogEntry::Kind::Blit) {
      ++logged;
      EXPECT_EQ(entry.cameraId, camera->InstanceId());
      EXPECT_EQ(entry.pass, -1);
    }
  EXPECT_EQ(logged, 2);
}

TEST_F(CameraCallbacksTest, ABlitRecordsTheMaterialAsItWasAndItsPass) {
  auto shader = std::make_shared<Engine::Shader>("Fx", std::vector<std::string>{}, std::vector<std::string>{"ON"},
                                                 std::vector<std::string>{"a", "b"});
  auto material = std::make_shared<Engine::Material>(shader);
  material->SetFloat("_X", 1);
  material->EnableKeyword("ON");
  auto source = Engine::RenderTexture::GetTemporary(8, 8);
  auto destination = Engine::RenderTexture::GetTemporary(4, 4);
  Engine::Graphics::Blit(source, destination, material, 1);
  material->SetFloat("_X", 2);
  material->DisableKeyword("ON");
  const auto& blit = Engine::Graphics::Blits().back();
  EXPECT_EQ(blit.pass, 1);
  EXPECT_EQ(blit.snapshot.floats.at("_X"), 1);
  EXPECT_EQ(blit.snapshot.keywords.count("ON"), 1u);
  const auto& entry = Engine::RenderLog::Entries().back();
  EXPECT_EQ(entry.kind, Engine::RenderLogEntry::Kind::Blit);
  EXPECT_EQ(entry.sourceId, source->InstanceId());
  EXPECT_EQ(entry.targetId, destination->InstanceId());
  EXPECT_EQ(entry.cameraId, 0);
  Engine::RenderTexture::ReleaseTemporary(source);
  Engine::RenderTexture::ReleaseTemporary(destination);
}

}  // namespace
