// The table an assembly fills while it is loaded: its type names and the factories that make them.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace Script {

class AssemblyRegistry;

}  // namespace Script

// Every assembly exports this function; the loader calls it once, right after opening the assembly.
extern "C" void ScriptAssemblyRegister(Script::AssemblyRegistry& registry);

namespace Script {

class AssemblyRegistry {
 public:
  // Makes a new component of the registered type; may return null or throw (the caller copes).
  using Factory = std::function<std::shared_ptr<Engine::Component>()>;

  // Registers `typeName` (exact, case kept, namespace included when there is one). False with a logged
  // warning when the name is empty, the factory is empty or the name is already taken (the first stays).
  bool Register(const std::string& typeName, Factory factory);

  // The factory registered under `typeName`, or null.
  const Factory* Find(const std::string& typeName) const;
  // Registered names, sorted.
  std::vector<std::string> TypeNames() const;

 private:
  std::map<std::string, Factory> types_;  // empty; name -> factory
};

}  // namespace Script
