// The day and night bloom: values blended by the night factor, its render target borrowed and returned,
// the switch read per frame, and a disable in the middle of a render that still restores the camera.
#include "graphics/RZ_NewBloom.h"

#include <functional>

#include "core/GlobalSettings.h"
#include "platform/engine/ShaderGlobals.h"
#include "tests/graphics/EffectFixture.h"

namespace {

// Runs a test's code in the camera's pre-render step, after the components added before it.
class PreRenderProbe : public Engine::Component, public Engine::CameraCallbacks {
 public:
  std::function<void()> onPreRender;
  void OnPreRender() override {
    if (onPreRender) onPreRender();
  }
};

class RZ_NewBloomTest : public TestSupport::EffectFixture {
 protected:
  RZ_NewBloom* AddBloom(Engine::Camera* camera) {
    Engine::QualitySettings::SetQualityLevel(2);
    auto* bloom = camera->Owner()->AddComponent<RZ_NewBloom>();
    bloom->material = MakeMaterial(4);
    bloom->SetEnabled(true);
    bloom->iterations = 2;
    bloom->blurSize_N = 3.5f;
    bloom->luminanceThreshold_N = 0.7f;
    bloom->intensity_N = 2;
    bloom->GlobalBloomFactor_N = 0.5f;
    return bloom;
  }
};

TEST_F(RZ_NewBloomTest, DayAndNightValuesBlendByTheClampedNightFactor) {
  struct Case {
    float night;
    float blur, threshold, intensity, global;
  };
  const Case cases[] = {
      {0, 1.5f, 0.3f, 1, 0.1f},          {0.5f, 2.5f, 0.5f, 1.5f, 0.3f}, {1, 3.5f, 0.7f, 2, 0.5f},
      {-1, 1.5f, 0.3f, 1, 0.1f},         {3, 3.5f, 0.7f, 2, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.night);
    auto* camera = MakeCamera();
    AddBloom(camera);
    Engine::ShaderGlobals::SetGlobalFloat("_nightFactor", c.night);
    RenderOnce(camera);
    ASSERT_EQ(Blits().size(), 6u);
    const auto& composite = Blits().back();
    EXPECT_NEAR(FloatOf(composite.snapshot, "_LuminanceThreshold"), c.threshold, 1e-6f);
    EXPECT_NEAR(FloatOf(composite.snapshot, "_BloomIntensity"), c.intensity, 1e-6f);
    EXPECT_NEAR(Engine::ShaderGlobals::GetGlobalFloat("_GlobalBloomFactor"), c.global, 1e-6f);
    // "_BlurSize" is blur x i + 1 in blur round i.
    EXPECT_NEAR(FloatOf(Blits()[1].snapshot, "_BlurSize"), 1.0f, 1e-6f);
    EXPECT_NEAR(FloatOf(Blits()[3].snapshot, "_BlurSize"), c.blur + 1.0f, 1e-5f);
    Engine::SceneObject::DestroyNow(camera->Owner());
  }
}

TEST_F(RZ_NewBloomTest, TheFrameBlursAtHalfSizeAndReturnsEveryTemporary) {
  auto* camera = MakeCamera();
  AddBloom(camera);
  RenderOnce(camera);
  std::vector<std::string> chain;
  for (const auto& blit : Blits())
    chain.push_back(Size(blit.source) + ">" + Size(blit.destination) + ":" + std::to_string(blit.pass));
  const std::vector<std::string> expected = {"1024x512>512x256:0", "512x256>512x256:1", "512x256>512x256:2",
                                             "512x256>512x256:1", "512x256>512x256:2", "1024x512>screen:3"};
  EXPECT_EQ(chain, expected);
  // The camera drew into a screen-sized temporary with a 24-bit depth buffer in 32-bit colour.
  const auto drawnInto = std::dynamic_pointer_cast<Engine::RenderTexture>(Blits()[0].source);
  ASSERT_NE(drawnInto, nullptr);
  EXPECT_EQ(drawnInto->DepthBits(), 24);
  EXPECT_EQ(drawnInto->GetFormat(), Engine::RenderTextureFormat::ARGB32);
  EXPECT_EQ(Blits()[1].source, Blits()[2].destination);  // A to B, then B back to A
  EXPECT_EQ(TextureOf(Blits().back().snapshot, "_BlurTex"), IdOf(Blits()[4].destination));
  EXPECT_EQ(camera->TargetTexture(), nullptr);
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);

  // A camera with a target of its own gets it back, and the bloom lands in it.
  auto own = std::make_shared<Engine::RenderTexture>(300, 200, 24, Engine::RenderTextureFormat::ARGB32);
  camera->SetTargetTexture(own);
  RenderOnce(camera);
  EXPECT_EQ(camera->TargetTexture(), own);
  EXPECT_EQ(Blits().back().destination, own);
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
}

TEST_F(RZ_NewBloomTest, TheGlobalSwitchIsReadEveryFrame) {
  auto* camera = MakeCamera();
  auto* bloom = AddBloom(camera);
  Core::GlobalSettings::SetIsEnabledBloom(false);
  RenderOnce(camera);
  EXPECT_FALSE(bloom->isEnabled);
  EXPECT_TRUE(Blits().empty());
  EXPECT_EQ(Engine::RenderTexture::TemporariesTaken(), 0);
  Core::GlobalSettings::SetIsEnabledBloom(true);
  RenderOnce(camera);
  EXPECT_TRUE(bloom->isEnabled);
  EXPECT_EQ(Blits().size(), 6u);
}

TEST_F(RZ_NewBloomTest, DisabledWhileItsTargetIsOutItStillReturnsItAndRestoresTheCamera) {
  auto* camera = MakeCamera();
  auto* bloom = AddBloom(camera);
  auto* probe = camera->Owner()->AddComponent<PreRenderProbe>();
  std::shared_ptr<Engine::Texture> borrowed;
  probe->onPreRender = [&] {
    borrowed = camera->TargetTexture();
    bloom->SetEnabled(false);
  };
  RenderOnce(camera);
  ASSERT_NE(borrowed, nullptr);
  EXPECT_EQ(camera->TargetTexture(), nullptr);
  EXPECT_TRUE(Blits().empty());
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
  Engine::FrameDriver::Step();
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
}

TEST_F(RZ_NewBloomTest, AMaterialLostBeforeThePostRenderCopiesTheFrameToTheScreen) {
  auto* camera = MakeCamera();
  auto* bloom = AddBloom(camera);
  auto* probe = camera->Owner()->AddComponent<PreRenderProbe>();
  probe->onPreRender = [&] { bloom->material.reset(); };
  RenderOnce(camera);
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0].destination, nullptr);
  EXPECT_EQ(Blits()[0].material, nullptr);
  EXPECT_EQ(camera->TargetTexture(), nullptr);
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
}

}  // namespace
