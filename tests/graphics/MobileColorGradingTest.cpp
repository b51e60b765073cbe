// Colour grading: properties and the keywords each setting turns on and off.
#include "graphics/MobileColorGrading.h"

#include "tests/graphics/EffectFixture.h"

namespace {

using MobileColorGradingTest = TestSupport::EffectFixture;

TEST_F(MobileColorGradingTest, KeywordsFollowTheSettings) {
  struct Case {
    float saturation, vignette;
    ToneMapping toneMapping;
    bool saturn, vignetteOn, aces;
  };
  // The two amounts do not switch alike: a saturation of -0.5 leaves SATURN_ON off, while a
  // vignette of -0.1 turns VIGNETTE_ON on, so the first needs a value above zero and the second
  // one other than zero.
  const Case cases[] = {
      {0, 0, ToneMapping::ACES, false, false, true},     {0.5f, 0, ToneMapping::None, true, false, false},
      {-0.5f, -0.1f, ToneMapping::ACES, false, true, true}, {0, 0.3f, ToneMapping::None, false, true, false},
  };
  Engine::QualitySettings::SetQualityLevel(2);
  auto* camera = MakeCamera();
  camera->Owner()->SetActive(false);
  auto* grading = camera->Owner()->AddComponent<MobileColorGrading>();
  grading->colorMaterial = MakeMaterial(1);
  // The channels count in thousandths: 250, 500 and 1000 reach the shader as 0.25, 0.5 and 1.
  grading->R = 250;
  grading->G = 500;
  grading->B = 1000;
  camera->Owner()->SetActive(true);
  // Each case starts from the keywords the previous one left: a setting switched off disables its keyword.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.saturation << " " << c.vignette);
    // Changed while the component is enabled, so the settings must be read again at each render.
    grading->Saturation = c.saturation;
    grading->VignetteIntensity = c.vignette;
    grading->toneMapping = c.toneMapping;
    RenderOnce(camera);
    ASSERT_EQ(Blits().size(), 1u);
    const auto& blit = Blits()[0];
    EXPECT_EQ(blit.pass, 0);
    EXPECT_EQ(blit.destination, nullptr);
    EXPECT_EQ(blit.snapshot.keywords.count("SATURN_ON"), c.saturn ? 1u : 0u);
    EXPECT_EQ(blit.snapshot.keywords.count("VIGNETTE_ON"), c.vignetteOn ? 1u : 0u);
    EXPECT_EQ(blit.snapshot.keywords.count("ACES_ON"), c.aces ? 1u : 0u);
    EXPECT_EQ(ColorOf(blit.snapshot, "_Color"), (Engine::Color{0.25f, 0.5f, 1, 1}));
    // The value is passed on even when its keyword is off, as with -0.5.
    EXPECT_EQ(FloatOf(blit.snapshot, "_Saturation"), c.saturation);
    // Not set by the test, so contrast, gamma and exposure show the component's defaults.
    EXPECT_EQ(FloatOf(blit.snapshot, "_Contrast"), 1.14f);
    EXPECT_EQ(FloatOf(blit.snapshot, "_Gamma"), 0.4f);
    EXPECT_EQ(FloatOf(blit.snapshot, "_Exposure"), 0.3f);
  }
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
}

}  // namespace
