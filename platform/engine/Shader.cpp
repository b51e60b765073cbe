// Shaders and the engine's lookup by name.
#include "platform/engine/Shader.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/AssetSource.h"
#include "platform/engine/ContentState.h"

namespace Engine {
namespace {

// Finds shaders by name and hands out ids for property names. Find searches what is already loaded
// before it loads a built-in shader, and this helper filters each loaded list by liveness, kind
// and name. Property ids are indexes into a list that only grows, with a map for the way back.
std::shared_ptr<Shader> LiveShaderNamed(const std::vector<std::shared_ptr<Asset>>& assets, std::string_view name) {
  for (const auto& asset : assets) {
    if (asset == nullptr || asset->IsDestroyed() || asset->Kind() != AssetKind::Shader || asset->Name() != name) continue;
    if (auto shader = std::dynamic_pointer_cast<Shader>(asset)) return shader;
  }
  return nullptr;
}

// Property names by id and ids by name; main thread, never shrinks (ids stay valid for the process).
struct PropertyIds {
  // The transparent comparison lets a string_view be looked up without building a string.
  std::map<std::string, int, std::less<>> byName;
  std::vector<std::string> names{""};  // index 0 is no id
};

PropertyIds& Ids() {
  static PropertyIds ids;
  return ids;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  PropertyIds& ids = Ids();
  auto found = ids.byName.find(name);
  if (found != ids.byName.end()) return found->second;
  // The list size before the append is the new entry's index: the first name gets 1, the next 2.
  int id = static_cast<int>(ids.names.size());
  ids.names.emplace_back(name);
  ids.byName.emplace(std::string(name), id);
  return id;
}

std::string Shader::PropertyName(int id) {
  const PropertyIds& ids = Ids();
  // Zero, negative and too large ids all give an empty string.
  return id > 0 && id < static_cast<int>(ids.names.size()) ? ids.names[id] : std::string();
}

Shader::Shader(std::string name, std::vector<std::string> properties, std::vector<std::string> keywords,
               std::vector<std::string> passes)
    : Asset(AssetKind::Shader),
      properties_(std::move(properties)),
      keywords_(std::move(keywords)),
      passes_(std::move(passes)) {
  SetName(std::move(name));
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& content = detail::ContentState::Get();
  // Loaded bundles win over kept assets, and both over built-in shaders.
  for (const auto& bundle : content.bundles)
    if (auto source = detail::ContentState::SourceOf(*bundle))
      if (auto shader = LiveShaderNamed(source->Loaded(), name)) return shader;
  if (auto shader = LiveShaderNamed(content.kept, name)) return shader;
  if (content.builtin == nullptr) return nullptr;
  // Built-in shaders load on first use; their stored names are exact here.
  const auto& entries = content.builtin->Index().entries;
  // Kind and name are checked in the index first, so only a matching entry is loaded. Its position
  // is the number Load takes.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].kind != AssetKind::Shader || entries[i].name != name) continue;
    if (auto shader = std::dynamic_pointer_cast<Shader>(content.builtin->Load(static_cast<int>(i)))) return shader;
  }
  return nullptr;
}

bool Shader::HasProperty(std::string_view property) const {
  return std::find(properties_.begin(), properties_.end(), property) != properties_.end();
}

}  // namespace Engine
