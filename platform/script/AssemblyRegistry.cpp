// The registration table of one assembly.
#include "platform/script/AssemblyRegistry.h"

#include "platform/engine/LogConsole.h"

namespace Script {

bool AssemblyRegistry::Register(const std::string& typeName, Factory factory) {
  if (typeName.empty() || !factory) {
    Engine::LogConsole::LogWarning("Script type registration refused: empty name or factory");
    return false;
  }
  if (!types_.emplace(typeName, std::move(factory)).second) {
    Engine::LogConsole::LogWarning("Script type registered twice, the first one stays: " + typeName);
    return false;
  }
  return true;
}

const AssemblyRegistry::Factory* AssemblyRegistry::Find(const std::string& typeName) const {
  auto found = types_.find(typeName);
  return found == types_.end() ? nullptr : &found->second;
}

std::vector<std::string> AssemblyRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (const auto& [name, factory] : types_) names.push_back(name);
  return names;
}

}  // namespace Script
