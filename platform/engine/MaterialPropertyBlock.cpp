// Per-renderer property overrides.
#include "platform/engine/MaterialPropertyBlock.h"

namespace Engine {
namespace {
// Looks up override values, with every getter going through one helper that returns an empty value
// of the map's type for a missing name. A float set to 0 therefore reads the same as one never
// set.
template <class Map>
typename Map::mapped_type Find(const Map& map, const std::string& name) {
  auto found = map.find(name);
  return found == map.end() ? typename Map::mapped_type{} : found->second;
}
}  // namespace

float MaterialPropertyBlock::GetFloat(const std::string& name) const { return Find(floats_, name); }
Color MaterialPropertyBlock::GetColor(const std::string& name) const { return Find(colors_, name); }
Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const { return Find(vectors_, name); }
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(const std::string& name) const { return Find(textures_, name); }

}  // namespace Engine
