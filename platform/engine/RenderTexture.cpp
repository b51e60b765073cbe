// Render targets and the pool of temporary ones.
#include "platform/engine/RenderTexture.h"

#include <algorithm>
#include <vector>

#include "platform/engine/LogConsole.h"

namespace Engine {

// Creates render targets from normalised settings and recycles temporary ones through a
// process-wide pool. The constructor and GetTemporary() use the same rounding helpers, so a
// request is compared with pooled textures in the form they were stored in. Releasing a temporary
// just clears its in-use flag; the pool keeps the object and hands it out again for a matching
// request, until ResetPool() drops it.
const char* RenderTextureFormatName(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::ARGB32: return "ARGB32";
    case RenderTextureFormat::Depth: return "Depth";
    case RenderTextureFormat::ARGBHalf: return "ARGBHalf";
    case RenderTextureFormat::Shadowmap: return "Shadowmap";
    case RenderTextureFormat::RGB565: return "RGB565";
    case RenderTextureFormat::ARGB4444: return "ARGB4444";
    case RenderTextureFormat::ARGB1555: return "ARGB1555";
    case RenderTextureFormat::Default: return "Default";
  }
  return "Unknown";
}

namespace {

int DepthBitsOf(int bits) {
  // Rounds to the depths kept here: 1 to 16 become 16, anything larger becomes 24, and zero or
  // less means no depth.
  if (bits <= 0) return 0;
  return bits <= 16 ? 16 : 24;
}

int SamplesOf(int samples) {
  // Takes the first allowed count that is large enough: 3 becomes 4, 0 or less becomes 1, and
  // anything above 8 ends at 8.
  for (int allowed : {1, 2, 4, 8})
    if (samples <= allowed) return allowed;
  return 8;
}

RenderTextureFormat Resolved(RenderTextureFormat format) {
  return format == RenderTextureFormat::Default ? RenderTextureFormat::ARGB32 : format;
}

}  // namespace

// Free and handed-out temporaries. O(n) lookups: a frame uses a handful.
struct RenderTexturePool {
  std::vector<std::shared_ptr<RenderTexture>> textures;  // every temporary, free or handed out
  // Counts requests, so a reused texture adds one just as a new one does.
  int taken = 0;                                          // temporaries handed out since the reset

  static RenderTexturePool& Get() {
    static RenderTexturePool pool;
    return pool;
  }
};

RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                             RenderTextureReadWrite readWrite, int antiAliasing)
    : Texture("", std::max(1, width), std::max(1, height), RenderTextureFormatName(Resolved(format)), {}),
      depthBits_(DepthBitsOf(depthBits)),
      format_(Resolved(format)),
      readWrite_(readWrite),
      antiAliasing_(SamplesOf(antiAliasing)) {}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format,
                                                           RenderTextureReadWrite readWrite, int antiAliasing) {
  auto& pool = RenderTexturePool::Get();
  // Normalises the request before the search. A depth of 20 is stored as 24, so comparing the raw
  // value would never match and would add a new texture on each call.
  width = std::max(1, width);
  height = std::max(1, height);
  depthBits = DepthBitsOf(depthBits);
  format = Resolved(format);
  antiAliasing = SamplesOf(antiAliasing);
  ++pool.taken;
  for (const auto& texture : pool.textures) {
    // Every property must match exactly; a larger free texture is not used for a smaller request.
    if (texture->inUse_ || texture->Width() != width || texture->Height() != height ||
        texture->depthBits_ != depthBits || texture->format_ != format || texture->readWrite_ != readWrite ||
        texture->antiAliasing_ != antiAliasing)
      continue;
    texture->inUse_ = true;
    // Clears what the previous holder left behind, so its discard count, settings and name do not
    // carry over.
    texture->discards_ = 0;
    texture->settings = {};
    texture->SetName("");
    return texture;
  }
  auto texture = std::make_shared<RenderTexture>(width, height, depthBits, format, readWrite, antiAliasing);
  texture->temporary_ = true;
  texture->inUse_ = true;
  pool.textures.push_back(texture);
  return texture;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  auto& pool = RenderTexturePool::Get();
  // Looks the texture up by pointer, so one made directly or dropped by ResetPool() gets the
  // warning, as does a second release of the same temporary.
  const bool pooled = std::find(pool.textures.begin(), pool.textures.end(), texture) != pool.textures.end();
  if (!pooled || !texture->inUse_) {
    LogConsole::LogWarning("RenderTexture.ReleaseTemporary: not a live temporary texture");
    return;
  }
  texture->inUse_ = false;
}

int RenderTexture::LiveTemporaryCount() {
  const auto& textures = RenderTexturePool::Get().textures;
  return static_cast<int>(std::count_if(textures.begin(), textures.end(), [](const auto& t) { return t->inUse_; }));
}

int RenderTexture::TemporariesTaken() { return RenderTexturePool::Get().taken; }

void RenderTexture::ResetPool() {
  auto& pool = RenderTexturePool::Get();
  for (const auto& texture : pool.textures) {
    // Callers may still hold these textures after the pool lets go, so the flags are cleared first
    // and they stop counting as temporaries.
    texture->temporary_ = false;
    texture->inUse_ = false;
  }
  pool = RenderTexturePool{};
}

}  // namespace Engine
