// Temporary render textures: reuse by exact settings, the live count, and returns that are refused.
#include "platform/engine/RenderTexture.h"

#include "platform/engine/SystemInfo.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::RenderTexture;
using Engine::RenderTextureFormat;
using RenderTextureTest = TestSupport::EngineFixture;

TEST_F(RenderTextureTest, AReturnedTemporaryIsReusedOnlyForTheSameSettings) {
  auto a = RenderTexture::GetTemporary(64, 32, 24, RenderTextureFormat::ARGB32);
  a->settings.filterMode = Engine::FilterMode::Point;
  a->SetName("__Named");
  a->DiscardContents();
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 1);
  RenderTexture::ReleaseTemporary(a);
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 0);

  // Default means ARGB32 and a depth of 17 rounds up to 24: the same texture, with its settings fresh.
  auto again = RenderTexture::GetTemporary(64, 32, 17, RenderTextureFormat::Default);
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->settings.filterMode, Engine::FilterMode::Bilinear);
  EXPECT_EQ(again->DiscardCount(), 0);
  EXPECT_EQ(again->Name(), "");
  // Each setting that differs makes a new one; a held texture is never handed out twice.
  auto held = RenderTexture::GetTemporary(64, 32, 24);
  auto depth = RenderTexture::GetTemporary(64, 32, 16);
  auto format = RenderTexture::GetTemporary(64, 32, 24, RenderTextureFormat::RGB565);
  auto size = RenderTexture::GetTemporary(0, -5, 24);
  for (const auto& other : {held, depth, format, size}) EXPECT_NE(other, again);
  EXPECT_EQ(size->Width(), 1);
  EXPECT_EQ(size->Height(), 1);
  EXPECT_EQ(format->Format(), "RGB565");
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 5);
  for (const auto& texture : {again, held, depth, format, size}) RenderTexture::ReleaseTemporary(texture);
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 0);
  EXPECT_EQ(RenderTexture::TemporariesTaken(), 6);
}

TEST_F(RenderTextureTest, ReturningTwiceOrAForeignTextureIsRefusedWithAWarning) {
  auto temporary = RenderTexture::GetTemporary(8, 8);
  RenderTexture::ReleaseTemporary(temporary);
  RenderTexture::ReleaseTemporary(temporary);
  RenderTexture::ReleaseTemporary(std::make_shared<RenderTexture>(8, 8, 0, RenderTextureFormat::ARGB32));
  RenderTexture::ReleaseTemporary(nullptr);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "ReleaseTemporary"), 2);
  EXPECT_EQ(RenderTexture::LiveTemporaryCount(), 0);
  // The double return did not put the texture into the pool twice.
  auto first = RenderTexture::GetTemporary(8, 8);
  auto second = RenderTexture::GetTemporary(8, 8);
  EXPECT_NE(first, second);
}

TEST_F(RenderTextureTest, FormatSupportCanBeSwitchedOffPerFormat) {
  EXPECT_TRUE(Engine::SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::RGB565));
  Engine::SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat::RGB565, false);
  EXPECT_FALSE(Engine::SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::RGB565));
  EXPECT_TRUE(Engine::SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat::Default));
}

}  // namespace
