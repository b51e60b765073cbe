// The mobile bloom's blur chain per pass count, its material contract, and every temporary returned.
#include "graphics/MobileBloom.h"

#include "platform/engine/RenderLog.h"
#include "platform/engine/Time.h"
#include "tests/graphics/EffectFixture.h"

namespace {

using MobileBloomTest = TestSupport::EffectFixture;

// "source size>destination size:pass" for each blit of the frame.
std::vector<std::string> Chain(const std::vector<Engine::BlitRecord>& blits) {
  // A blit without a destination reads "screen" here. The pass numbers used by the effect are 0
  // for the bright pass, 1 for a blur and 2 for the composite.
  std::vector<std::string> chain;
  for (const auto& blit : blits)
    chain.push_back(TestSupport::EffectFixture::Size(blit.source) + ">" +
                    TestSupport::EffectFixture::Size(blit.destination) + ":" + std::to_string(blit.pass));
  return chain;
}

TEST_F(MobileBloomTest, TheBlurChainFollowsThePassCount) {
  struct Case {
    int passes;
    float blurAmount;
    std::vector<std::string> chain;
    std::string bloomTexture;  // size of "_BloomTex" at the composite, "none" when cleared
  };
  const std::string src = "1024x512";
  // The source is 1024x512. One pass works at half size; from two passes up the bright pass goes
  // straight to a quarter, 256x128, and the blurs halve the size and then double it again: for
  // four passes 256, 128, 64 and back to 128 wide. Two passes only double. Counts outside 1 to 5
  // leave out the bright pass and the blurs, so the composite is the only blit.
  const Case cases[] = {
      {1, 2, {src + ">512x256:0", src + ">screen:2"}, "512x256"},
      {2, 2, {src + ">256x128:0", "256x128>512x256:1", src + ">screen:2"}, "512x256"},
      {3, 2, {src + ">256x128:0", "256x128>128x64:1", "128x64>256x128:1", src + ">screen:2"}, "256x128"},
      {4, 2, {src + ">256x128:0", "256x128>128x64:1", "128x64>64x32:1", "64x32>128x64:1", src + ">screen:2"}, "128x64"},
      {5, 2, {src + ">256x128:0", "256x128>128x64:1", "128x64>64x32:1", "64x32>128x64:1", "128x64>256x128:1",
              src + ">screen:2"}, "256x128"},
      {0, 2, {src + ">screen:2"}, "none"},
      {6, 2, {src + ">screen:2"}, "none"},
      // No blur amount: the single half-size bright pass, whatever the pass count.
      {3, 0, {src + ">512x256:0", src + ">screen:2"}, "512x256"},
      {0, 0, {src + ">512x256:0", src + ">screen:2"}, "512x256"},
      {6, 0, {src + ">512x256:0", src + ">screen:2"}, "512x256"},
  };
  Engine::QualitySettings::SetQualityLevel(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.passes << " passes, blur " << c.blurAmount);
    auto* camera = MakeCamera();
    // Inactive while it is set up, so the component wakes with its material and settings in place
    // and not with empty ones.
    camera->Owner()->SetActive(false);
    auto* bloom = camera->Owner()->AddComponent<MobileBloom>();
    bloom->material = MakeMaterial(3);
    bloom->NumberOfPasses = c.passes;
    bloom->BlurAmount = c.blurAmount;
    bloom->BloomColor = {1, 0.5f, 0.25f, 1};
    camera->Owner()->SetActive(true);
    ASSERT_TRUE(bloom->Enabled());
    RenderOnce(camera);
    EXPECT_EQ(Chain(Blits()), c.chain);
    const auto& composite = Blits().back();
    // The blurred image is where the last blur blit wrote.
    const int bloomTexture = TextureOf(composite.snapshot, "_BloomTex");
    if (c.bloomTexture == "none") {
      EXPECT_EQ(bloomTexture, 0);
    } else {
      // Only reached when there is a blit before the composite. In the "none" cases there is just
      // one, and size() - 2 is unsigned and would wrap round to a huge index.
      const auto& blurred = Blits()[Blits().size() - 2].destination;
      EXPECT_EQ(bloomTexture, IdOf(blurred));
      EXPECT_EQ(Size(blurred), c.bloomTexture);
    }
    EXPECT_EQ(FloatOf(composite.snapshot, "_BlurAmount"), c.blurAmount);
    // Neither this amount nor the threshold is set by the test: 1 and 0.2 are the component's own
    // defaults.
    EXPECT_EQ(FloatOf(composite.snapshot, "_BloomAmount"), 1.0f);
    EXPECT_EQ(FloatOf(composite.snapshot, "_Threshold"), 0.2f);
    EXPECT_EQ(ColorOf(composite.snapshot, "_BloomColor"), (Engine::Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
    Engine::SceneObject::DestroyNow(camera->Owner());
  }
}

TEST_F(MobileBloomTest, AMaterialLostAfterEnablingCopiesTheImageThrough) {
  Engine::QualitySettings::SetQualityLevel(1);
  auto* camera = MakeCamera();
  camera->Owner()->SetActive(false);
  auto* bloom = camera->Owner()->AddComponent<MobileBloom>();
  bloom->material = MakeMaterial(3);
  camera->Owner()->SetActive(true);
  // Both losses happen after the component was enabled, so a check made only at that time would
  // miss them: first the shader is no longer supported, then the material is gone. Each time the
  // image still reaches the screen in a single blit.
  bloom->material->GetShader()->SetSupported(false);
  RenderOnce(camera);
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0].material, nullptr);
  EXPECT_EQ(Blits()[0].destination, nullptr);
  bloom->material.reset();
  RenderOnce(camera);
  ASSERT_EQ(Blits().size(), 1u);
  EXPECT_EQ(Blits()[0].destination, nullptr);
  EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
}

TEST_F(MobileBloomTest, AFrameLogsTheDrawAndTheBlitChainAndEndsWithNoTemporaryOut) {
  Engine::QualitySettings::SetQualityLevel(1);
  auto* camera = MakeCamera();
  camera->Owner()->SetActive(false);
  auto* bloom = camera->Owner()->AddComponent<MobileBloom>();
  // NumberOfPasses is left at its default here, so the 4 blits counted below depend on it being 3.
  bloom->material = MakeMaterial(3);
  camera->Owner()->SetActive(true);
  for (int frame = 0; frame < 3; ++frame) {
    Engine::FrameDriver::Step();
    int blits = 0;
    // The log holds the current frame alone: the count must be 4 each time round, not 4, 8 and 12.
    for (const auto& entry : Engine::RenderLog::Entries())
      if (entry.kind == Engine::RenderLogEntry::Kind::Blit) {
        ++blits;
        EXPECT_EQ(entry.cameraId, camera->InstanceId());
        EXPECT_EQ(entry.frame, Engine::Time::FrameCount());
      }
    EXPECT_EQ(blits, 4);  // three passes: bright pass, two blurs, the composite
    EXPECT_EQ(Engine::RenderTexture::LiveTemporaryCount(), 0);
  }
  // Three a frame: the image the camera drew and the two blur targets.
  EXPECT_EQ(Engine::RenderTexture::TemporariesTaken(), 9);
}

}  // namespace
