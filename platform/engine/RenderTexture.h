// Render targets: textures a camera or a blit draws into, and the engine's pool of temporary ones.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Texture.h"

namespace Engine {

// The numbers are the engine's.
enum class RenderTextureFormat {
  ARGB32 = 0,    // 8 bits per channel
  Depth = 1,     // depth only
  ARGBHalf = 2,  // 16-bit float per channel
  Shadowmap = 3,
  RGB565 = 4,    // 16-bit colour, no alpha
  ARGB4444 = 5,
  ARGB1555 = 6,
  Default = 7,   // the device's usual colour format (ARGB32 here)
};
const char* RenderTextureFormatName(RenderTextureFormat format);

enum class RenderTextureReadWrite { Default = 0, Linear = 1, sRGB = 2 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1 };

// Sampling and allocation settings callers may change after getting a texture; reset when a temporary
// is handed out again.
struct RenderTextureSettings {
  bool useMipMap = false;                          // false; mip levels are kept
  bool isPowerOfTwo = false;                       // false; marked as a power-of-two size
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;  // repeat; addressing outside 0..1
  FilterMode filterMode = FilterMode::Bilinear;    // bilinear; sampling
  bool hiddenAndNotSaved = false;                  // false; kept out of the scene view and of saving
  bool notSaved = false;                           // false; kept out of saving only
};

// Main thread. The headless engine keeps no pixels: a render texture is its size and settings.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits, RenderTextureFormat format,
                RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default, int antiAliasing = 1);

  // A texture from the pool: a free one of the same size, depth, format, colour space and antialiasing,
  // else a new one. It counts as live until ReleaseTemporary. Sizes below 1 count as 1; depth bits are
  // 0, 16 or 24 (other values round up, 24 at most); antialiasing is 1, 2, 4 or 8 (rounded up).
  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::Default,
                                                     RenderTextureReadWrite readWrite = RenderTextureReadWrite::Default,
                                                     int antiAliasing = 1);
  // Returns a temporary to the pool. Null, a texture not from the pool, or one already returned is
  // ignored with a warning on the console.
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Temporaries handed out and not returned. Every owner returns its temporaries within the frame, so
  // this is 0 at the end of every frame.
  static int LiveTemporaryCount();
  // Temporaries handed out since the last reset (new and reused).
  static int TemporariesTaken();

  int DepthBits() const { return depthBits_; }
  RenderTextureFormat GetFormat() const { return format_; }
  RenderTextureReadWrite ReadWrite() const { return readWrite_; }
  int AntiAliasing() const { return antiAliasing_; }
  bool IsTemporary() const { return temporary_; }
  // Times DiscardContents was called since the texture was handed out.
  int DiscardCount() const { return discards_; }
  void DiscardContents() { ++discards_; }

  RenderTextureSettings settings;  // defaults above; sampling and allocation settings

  // Tests: forgets the pool (textures still held elsewhere stay valid, no longer temporaries).
  static void ResetPool();

 private:
  friend struct RenderTexturePool;

  int depthBits_ = 0;                                         // 0, 16 or 24; depth buffer bits
  RenderTextureFormat format_ = RenderTextureFormat::ARGB32;  // colour format
  RenderTextureReadWrite readWrite_ = RenderTextureReadWrite::Default;  // colour space
  int antiAliasing_ = 1;                                      // 1; samples per pixel
  bool temporary_ = false;                                    // false; belongs to the pool
  bool inUse_ = false;                                        // false; a temporary handed out
  int discards_ = 0;                                          // 0; DiscardContents calls
};

}  // namespace Engine
