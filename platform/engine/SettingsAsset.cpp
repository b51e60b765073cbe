// Settings assets and their type registry.
#include "platform/engine/SettingsAsset.h"

#include <map>

namespace Engine {
namespace {

// Maps type names to factories, and Create uses the map to pick the class that Assign then fills.
// The map is built on first use, so registering during static initialization works in any order.
std::map<std::string, SettingsAsset::Factory>& Registry() {
  static std::map<std::string, SettingsAsset::Factory> registry;
  return registry;
}

}  // namespace

void SettingsAsset::RegisterType(const std::string& typeName, Factory factory) {
  // An empty factory removes the type, so Create never calls an empty function.
  if (!factory) {
    UnregisterType(typeName);
    return;
  }
  Registry()[typeName] = std::move(factory);
}

void SettingsAsset::UnregisterType(const std::string& typeName) { Registry().erase(typeName); }

std::shared_ptr<SettingsAsset> SettingsAsset::Create(const std::string& typeName) {
  auto found = Registry().find(typeName);
  if (found != Registry().end())
    if (auto made = found->second()) return made;
  return std::make_shared<SettingsAsset>();
}

void SettingsAsset::Assign(std::string typeName, nlohmann::json fields, std::vector<std::shared_ptr<Asset>> references) {
  typeName_ = std::move(typeName);
  fields_ = fields.is_object() ? std::move(fields) : nlohmann::json::object();
  references_ = std::move(references);
  // Comes last because Fields() is a view of the members stored above.
  Deserialize(Fields());
}

}  // namespace Engine
