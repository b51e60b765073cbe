// Colour lookup and vignette: the lookup parameters, one blit through every pass, and a table removed after
// enabling, which copies the image through instead of leaving a black frame.
#include "graphics/ColorPostProcess.h"

#include "graphics/MobileVignette.h"
#include "tests/graphics/EffectFixture.h"

namespace {

using ColorPostProcessTest = TestSupport::EffectFixture;

TEST_F(ColorPostProcessTest, WritesTheLookupParametersAndBlitsThroughAllPasses) {
  Engine::QualitySettings::SetQualityLevel(1);
  auto* camera = MakeCamera();
  // The object stays inactive while the component is set up, so the material and table are already
  // in place when SetActive(true) enables the effect.
  camera->Owner()->SetActive(false);
  auto* effect = camera->Owner()->AddComponent<ColorPostProcess>();
  effect->material = MakeMaterial(2);
  effect->LutTex = std::make_shared<Engine::Texture>("lut", 256, 16, "RGBA32", std::vector<std::uint8_t>{});
  effect->VignetteColor = {0.1f, 0.2f, 0.3f, 1};
  camera->Owner()->SetActive(true);
  RenderOnce(camera);
  ASSERT_EQ(Blits().size(), 1u);
  const auto& blit = Blits()[0];
  // Pass -1 draws every pass of the two-pass material, which is why one blit is logged rather than
  // two.
  EXPECT_EQ(blit.pass, -1);
  EXPECT_EQ(TextureOf(blit.snapshot, "_LutTex"), IdOf(effect->LutTex));
  // The table is 256 by 16: x and y are the reciprocals of width and height, and z is the height
  // less one.
  EXPECT_EQ(VectorOf(blit.snapshot, "_LutParam"), (Engine::Vector4{1.0f / 256, 1.0f / 16, 15, 1}));
  EXPECT_EQ(ColorOf(blit.snapshot, "_Tint"), effect->VignetteColor);
  // The test sets neither this nor _Smooth, so both checks pin the component's defaults.
  EXPECT_EQ(FloatOf(blit.snapshot, "_VignetteIntensity"), 0.25f);
  EXPECT_EQ(FloatOf(blit.snapshot, "_Smooth"), 0.2f);

  // RenderOnce empties the log first, so the reference blit must not be read past this point and
  // the count below covers the second frame alone.
  effect->LutTex.reset();
  RenderOnce(camera);
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0].material, nullptr);
  EXPECT_EQ(Blits()[0].destination, nullptr);
}

TEST_F(ColorPostProcessTest, TwoEffectsChainThroughATemporaryIntoTheCameraTarget) {
  Engine::QualitySettings::SetQualityLevel(1);
  auto* camera = MakeCamera();
  // With a target of its own, the camera's final blit has a destination that differs from the null
  // of the screen.
  auto target = std::make_shared<Engine::RenderTexture>(640, 360, 24, Engine::RenderTextureFormat::ARGB32);
  camera->SetTargetTexture(target);
  camera->Owner()->SetActive(false);
  auto* lookup = camera->Owner()->AddComponent<ColorPostProcess>();
  lookup->material = MakeMaterial(1);
  lookup->LutTex = std::make_shared<Engine::Texture>("lut", 256, 16, "RGBA32", std::vector<std::uint8_t>{});
  auto* vignette = camera->Owner()->AddComponent<MobileVignette>();
  vignette->material = MakeMaterial(1);
  camera->Owner()->SetActive(true);
  RenderOnce(camera);
  ASSERT_EQ(Blits().size(), 2u);
  EXPECT_EQ(Blits()[0].material, lookup->material.get());
  // The lookup, added first, draws first, and the vignette reads what it wrote. That intermediate
  // texture must be released by the end of the render, hence the live count of 0.
  EXPECT_EQ(Blits()[1].source, Blits()[0].destination);
  EXPECT_EQ(Blits()[1].material, vignette->material.get());
  EXPECT_EQ(Blits()[1].destination, target);
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
}

}  // namespace
