// Device capabilities the rendering asks about: render texture formats and shader support.
#pragma once

#include "platform/engine/RenderTexture.h"

namespace Engine {

// Main thread. Every format is supported by default; tests switch formats off to act as a weaker device.
class SystemInfo {
 public:
  static bool SupportsRenderTextureFormat(RenderTextureFormat format);
  static void SetRenderTextureFormatSupported(RenderTextureFormat format, bool supported);

  // Tests: every format supported again.
  static void Reset();
};

}  // namespace Engine
