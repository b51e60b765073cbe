// The registry of component types.
#include "platform/engine/ComponentTypes.h"

#include <map>

#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"

namespace Engine {
namespace {

// Maps component type names to the factories that build them, so that a component can be added by
// name alone. Registering, looking up, removing and adding all go through one function-local map,
// which is built on first use and is therefore ready for registrations made during static
// initialisation.
std::map<std::string, ComponentTypes::Factory, std::less<>>& Registry() {
  static std::map<std::string, ComponentTypes::Factory, std::less<>> registry;
  return registry;
}

}  // namespace

void ComponentTypes::Register(const std::string& typeName, Factory factory) {
  // An empty factory removes the name instead, so Add never finds an entry it cannot call.
  if (!factory) {
    Unregister(typeName);
    return;
  }
  Registry()[typeName] = std::move(factory);
}

bool ComponentTypes::IsRegistered(const std::string& typeName) { return Registry().count(typeName) != 0; }

void ComponentTypes::Unregister(const std::string& typeName) { Registry().erase(typeName); }

Component* ComponentTypes::Add(SceneObject& owner, const std::string& typeName, const SerializedFields& fields) {
  auto found = Registry().find(typeName);
  if (found == Registry().end()) {
    LogConsole::LogWarning("Missing component type \"" + typeName + "\" on \"" + owner.Name() + "\"");
    return nullptr;
  }
  // The copy keeps the running callable alive if the factory replaces or removes its own entry.
  Factory factory = found->second;  // a factory may register types itself
  try {
    return factory(owner, fields);
  } catch (...) {
    LogConsole::LogException("Adding the component \"" + typeName + "\" to \"" + owner.Name() +
                             "\": " + Runtime::CurrentExceptionText());
    return nullptr;
  }
}

}  // namespace Engine
