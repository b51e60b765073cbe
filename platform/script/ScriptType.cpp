// Making components of loaded types.
#include "platform/script/ScriptType.h"

#include <exception>

#include "platform/engine/LogConsole.h"

namespace Script {

ScriptType::ScriptType(std::string name, std::string assemblyName, AssemblyRegistry::Factory factory)
    : name_(std::move(name)), assemblyName_(std::move(assemblyName)), factory_(std::move(factory)) {}

std::shared_ptr<Engine::Component> ScriptType::CreateInstance() const {
  std::shared_ptr<Engine::Component> component;
  try {
    component = factory_();
  } catch (const std::exception& error) {
    Engine::LogConsole::LogException("Script type " + name_ + " of " + assemblyName_ + " failed to construct: " +
                                     error.what());
    return nullptr;
  } catch (...) {
    Engine::LogConsole::LogException("Script type " + name_ + " of " + assemblyName_ +
                                     " failed to construct: unknown exception");
    return nullptr;
  }
  if (!component) Engine::LogConsole::LogError("Script type " + name_ + " of " + assemblyName_ + " made no component");
  return component;
}

Engine::Component* ScriptType::AddComponentTo(Engine::SceneObject& object) const {
  if (object.IsDestroyed()) {
    Engine::LogConsole::LogError("Script type " + name_ + " cannot be added to a destroyed object");
    return nullptr;
  }
  auto component = CreateInstance();
  if (!component) return nullptr;
  Engine::Component* added = object.AddComponent(std::move(component));
  if (!added) Engine::LogConsole::LogError("Script type " + name_ + " made a component that already has an owner");
  return added;
}

}  // namespace Script
