// Device capabilities.
#include "platform/engine/SystemInfo.h"

#include <set>

namespace Engine {

namespace {
// Answers format queries from a set of the formats switched off, so an empty set means all are
// supported. The query and the setter both go through Usual(), which treats Default as ARGB32:
// switching off either one switches off both.
RenderTextureFormat Usual(RenderTextureFormat format) {
  return format == RenderTextureFormat::Default ? RenderTextureFormat::ARGB32 : format;
}
std::set<RenderTextureFormat>& Unsupported() {
  static std::set<RenderTextureFormat> formats;
  return formats;
}
}  // namespace

bool SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat format) {
  return Unsupported().count(Usual(format)) == 0;
}

void SystemInfo::SetRenderTextureFormatSupported(RenderTextureFormat format, bool supported) {
  if (supported)
    Unsupported().erase(Usual(format));
  else
    Unsupported().insert(Usual(format));
}

void SystemInfo::Reset() { Unsupported().clear(); }

}  // namespace Engine
