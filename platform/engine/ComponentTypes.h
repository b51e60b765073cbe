// The registry of component types by name, through which templates and scenes add their components.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SerializedFields.h"

namespace Engine {

// A template names each component by its type name; the factory registered under that name adds the
// component to the object and applies the serialized fields. Templates build their objects inactive and
// activate them last, so fields are in place before OnWake. Registrations last for the process (the
// frame driver's Reset keeps them). Main thread only.
class ComponentTypes {
 public:
  // Adds the component to `owner` and applies `fields`; returns the component (null when it added none).
  using Factory = std::function<Component*(SceneObject& owner, const SerializedFields& fields)>;

  // Registers (or replaces) the factory of `typeName`.
  static void Register(const std::string& typeName, Factory factory);

  // Registers T under `typeName`: AddComponent<T>() with no arguments, then `apply` when given.
  template <class T>
  static void Register(const std::string& typeName,
                       std::function<void(T& component, const SerializedFields& fields)> apply = {}) {
    Register(typeName, [apply = std::move(apply)](SceneObject& owner, const SerializedFields& fields) -> Component* {
      T* component = owner.AddComponent<T>();
      if (apply) apply(*component, fields);
      return component;
    });
  }

  static bool IsRegistered(const std::string& typeName);
  static void Unregister(const std::string& typeName);

  // Adds a component of `typeName` to `owner`. An unknown type logs the warning
  // "Missing component type \"<type>\" on \"<object>\"" and adds nothing; a factory that throws is
  // reported through the log console's exception level. Returns the component or null.
  static Component* Add(SceneObject& owner, const std::string& typeName, const SerializedFields& fields = {});
};

}  // namespace Engine
