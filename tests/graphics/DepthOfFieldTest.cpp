// Depth of field: the blur chain at the down-sampled size, the focal distance clamped to the camera's planes
// and normalised, the depth texture while enabled, and a camera that is gone.
#include "graphics/DepthOfField.h"

#include "tests/graphics/EffectFixture.h"

namespace {

using DepthOfFieldTest = TestSupport::EffectFixture;

DepthOfField* AddDepthOfField(Engine::Camera* camera) {
  camera->Owner()->SetActive(false);
  auto* dof = camera->Owner()->AddComponent<DepthOfField>();
  dof->mat = TestSupport::EffectFixture::MakeMaterial(2);
  camera->Owner()->SetActive(true);
  return dof;
}

TEST_F(DepthOfFieldTest, BlursTwiceAtTheReducedSizeAndCompositesByNormalisedFocus) {
  Engine::QualitySettings::SetQualityLevel(2);
  auto* camera = MakeCamera();
  camera->SetNearClipPlane(1);
  camera->SetFarClipPlane(101);
  camera->Owner()->GetTransform()->SetPosition({3, 4, 5});
  camera->Owner()->GetTransform()->SetEulerAngles({20, 70, 0});
  auto* dof = AddDepthOfField(camera);
  ASSERT_TRUE(dof->Enabled());
  EXPECT_TRUE(camera->DepthTextureMode() & Engine::DepthTextureMode::Depth);
  struct Case {
    float focal, kept, normalised;
    int downSample;
    std::string blurSize;
  };
  const Case cases[] = {
      {26, 26, 0.25f, 1, "512x256"},
      {500, 101, 1.0f, 2, "256x128"},   // beyond the far plane: the far plane, and that value is kept
      {0.5f, 1, 0.0f, 33, "512x256"},   // the shift is masked to 1
      {51, 51, 0.5f, -1, "1x1"},        // -1 masks to 31: the smallest texture
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.focal);
    dof->focalDistance = c.focal;
    dof->downSample = c.downSample;
    dof->sampleScale = 3;
    RenderOnce(camera);
    EXPECT_EQ(dof->focalDistance, c.kept);
    ASSERT_EQ(Blits().size(), 4u);
    EXPECT_EQ(Blits()[0].material, nullptr);
    EXPECT_EQ(Size(Blits()[0].destination), c.blurSize);
    EXPECT_EQ(Blits()[1].pass, 0);
    EXPECT_EQ(VectorOf(Blits()[1].snapshot, "_offset"), (Engine::Vector4{0, 3, 0, 0}));
    EXPECT_EQ(VectorOf(Blits()[2].snapshot, "_offset"), (Engine::Vector4{3, 0, 0, 0}));
    const auto& composite = Blits()[3];
    EXPECT_EQ(composite.pass, 1);
    EXPECT_EQ(composite.destination, nullptr);
    EXPECT_EQ(TextureOf(composite.snapshot, "_BlurTex"), IdOf(Blits()[2].destination));
    EXPECT_NEAR(FloatOf(composite.snapshot, "_focalDistance"), c.normalised, 1e-4f);
    EXPECT_EQ(FloatOf(composite.snapshot, "_farBlurScale"), 50.0f);
    EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
  }
  dof->SetEnabled(false);
  EXPECT_FALSE(camera->DepthTextureMode() & Engine::DepthTextureMode::Depth);
}

TEST_F(DepthOfFieldTest, ACameraThatIsGoneCopiesTheImageThrough) {
  Engine::QualitySettings::SetQualityLevel(2);
  auto* camera = MakeCamera();
  auto* dof = AddDepthOfField(camera);
  dof->mainCamera = nullptr;
  RenderOnce(camera);
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0].material, nullptr);
  EXPECT_EQ(Blits()[0].destination, nullptr);
  EXPECT_EQ(dof->FocalDistance(10), 0);
}

}  // namespace
