// A type of a loaded assembly: its name and the factory that makes its components.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/script/AssemblyRegistry.h"

namespace Script {

class ScriptType {
 public:
  ScriptType(std::string name, std::string assemblyName, AssemblyRegistry::Factory factory);

  const std::string& Name() const { return name_; }
  const std::string& AssemblyName() const { return assemblyName_; }

  // A new component of this type; null with a logged error when the factory returns null or throws.
  std::shared_ptr<Engine::Component> CreateInstance() const;
  // Makes a component and adds it to `object` (OnWake runs inside when the object is active).
  // Null with a logged error when it cannot be made or the object is destroyed.
  Engine::Component* AddComponentTo(Engine::SceneObject& object) const;

 private:
  std::string name_;                   // the type's name as registered
  std::string assemblyName_;           // the name the assembly was loaded under
  AssemblyRegistry::Factory factory_;  // code of the assembly, which stays loaded for the process's life
};

}  // namespace Script
