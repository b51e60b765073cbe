// Bloom with a blur chain chosen by the pass count.
#include "graphics/MobileBloom.h"

#include <vector>

#include "graphics/QualityTier.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/Screen.h"

// Property ids, resolved once for the class.
namespace {
// Draws bloom by extracting bright areas into a smaller texture, blurring it down and up a chain
// of temporaries, and compositing the result over the source. OnEnable gates the effect by tier
// and material, and OnRenderImage does the rest on each image. The temporaries live until the
// composite has sampled the last of them.
const int BlurAmountId = Engine::Shader::PropertyToID("_BlurAmount");
const int BloomColorId = Engine::Shader::PropertyToID("_BloomColor");
const int BloomAmountId = Engine::Shader::PropertyToID("_BloomAmount");
const int ThresholdId = Engine::Shader::PropertyToID("_Threshold");
const int BloomTexId = Engine::Shader::PropertyToID("_BloomTex");
}  // namespace

using Engine::RenderTexture;

void MobileBloom::OnEnable() { Gate(Core::QualityTier::Allows(Core::QualityTier::Medium) && Usable(material)); }

void MobileBloom::OnRenderImage(const std::shared_ptr<RenderTexture>& source,
                                const std::shared_ptr<RenderTexture>& destination) {
  // Checked again for each image because the material can change after enabling; the image is then
  // passed on unchanged.
  if (!Usable(material)) {
    CopyThrough(source, destination);
    return;
  }
  material->SetFloat(BlurAmountId, BlurAmount);
  material->SetColor(BloomColorId, BloomColor);
  material->SetFloat(BloomAmountId, BloomAmount);
  material->SetFloat(ThresholdId, BloomThreshold);

  std::vector<std::shared_ptr<RenderTexture>> taken;
  // A temporary at 1/divisor of the screen, without depth, in the source's format.
  auto temporary = [&](int divisor) {
    // Integer division drops the remainder: a 1920x1080 screen at divisor 16 gives 120x67.
    taken.push_back(RenderTexture::GetTemporary(Engine::Screen::Width() / divisor, Engine::Screen::Height() / divisor,
                                                0, source->GetFormat()));
    return taken.back();
  };
  auto blit = [&](const std::shared_ptr<RenderTexture>& from, const std::shared_ptr<RenderTexture>& to, int pass) {
    Engine::Graphics::Blit(from, to, material, pass);
  };

  std::shared_ptr<RenderTexture> blurred;
  // Zero spread overrides the pass count, so NumberOfPasses = 5 still runs only the half-size
  // bright pass.
  switch (BlurAmount == 0 ? 1 : NumberOfPasses) {
    case 1: {
      auto a = temporary(2);
      blit(source, a, 0);
      blurred = a;
      break;
    }
    case 2: {
      // The bright pass lands in the quarter-size texture, and the blur then scales it up to half
      // size.
      auto a = temporary(2), b = temporary(4);
      blit(source, b, 0);
      blit(b, a, 1);
      blurred = a;
      break;
    }
    case 3: {
      // Goes 1/4, 1/8, 1/4. Reusing the first texture as the last target works because its content
      // has already been read.
      auto a = temporary(4), b = temporary(8);
      blit(source, a, 0);
      blit(a, b, 1);
      blit(b, a, 1);
      blurred = a;
      break;
    }
    case 4: {
      // The letters do not follow size here: c is 1/4, a is 1/8 and b is 1/16, and the result
      // stays at 1/8.
      auto a = temporary(8), b = temporary(16), c = temporary(4);
      blit(source, c, 0);
      blit(c, a, 1);
      blit(a, b, 1);
      blit(b, a, 1);
      blurred = a;
      break;
    }
    case 5: {
      auto a = temporary(4), b = temporary(8), c = temporary(16);
      blit(source, a, 0);
      blit(a, b, 1);
      blit(b, c, 1);
      blit(c, b, 1);
      blit(b, a, 1);
      blurred = a;
      break;
    }
    default:
      // No texture is taken and `blurred` stays null, yet the composite below still runs and fills
      // the destination.
      break;
  }
  material->SetTexture(BloomTexId, blurred);
  blit(source, destination, 2);
  // Released only after the composite, since the material reads `blurred` during that blit.
  for (const auto& texture : taken) RenderTexture::ReleaseTemporary(texture);
}
