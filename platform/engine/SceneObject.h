// Scene objects: named nodes of the scene tree that own components.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace Engine {

class SceneObject : public Object {
 public:
  // Creates an active root object in the scene; the engine owns it.
  static Handle<SceneObject> Create(const std::string& name);

  // The first object, in creation order, that is active in the hierarchy and has this name; null if none.
  static SceneObject* Find(const std::string& name);
  // Every live object, in creation order.
  static std::vector<SceneObject*> All();

  // Destroys the object (with its children and components) at the end of the frame.
  static void Destroy(Object* object);
  // Destroys it now: OnDisable and OnDestroy run inside the call.
  static void DestroyNow(Object* object);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool ActiveSelf() const { return active_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Kept across scene loads (roots only; a child follows its root).
  bool KeptAcrossLoads() const;
  void KeepAcrossLoads();

  // The object's pose; every object has one for its whole life.
  Transform* GetTransform() const { return transform_.get(); }

  SceneObject* Parent() const { return parent_; }
  // Reparents (null: to the root); `keepWorldPose` keeps the world pose by changing the local one.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  const std::vector<SceneObject*>& Children() const { return children_; }
  // The direct child with this name, or null.
  SceneObject* FindChild(const std::string& name) const;

  template <class T, class... Args>
    requires std::is_base_of_v<Component, T>
  T* AddComponent(Args&&... args) {
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  // Adds a component that was made elsewhere (e.g. by a factory of loaded code), with the same lifecycle
  // as the template form. Null in, null out; a component already owned by an object is refused (null).
  Component* AddComponent(std::shared_ptr<Component> component);
  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_)
      if (!component->IsDestroyed())
        if (auto typed = dynamic_cast<T*>(component.get())) return typed;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : components_)
      if (!component->IsDestroyed())
        if (auto typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
    return found;
  }
  std::vector<Component*> Components() const;

  // Calls `method` on every component of this object that answers it. Returns whether any did.
  // Inactive objects receive no messages.
  bool SendMessage(const std::string& method, const std::any& argument = {});

 private:
  friend class World;
  explicit SceneObject(std::string name);
  void Attach(std::shared_ptr<Component> component);

  std::string name_;                                   // the object's name
  bool active_ = true;                                 // own active flag
  bool kept_ = false;                                  // kept across scene loads
  int layer_ = 0;                                      // engine layer selected by camera and physics masks
  bool destroyPending_ = false;                        // Destroy was called; destroyed at the end of the frame
  SceneObject* parent_ = nullptr;                      // non-owning; the registry owns every object
  std::vector<SceneObject*> children_;                 // non-owning, in order of parenting
  std::vector<std::shared_ptr<Component>> components_; // owned, in order of adding
  std::shared_ptr<Transform> transform_;               // owned; made with the object, never null
};

}  // namespace Engine
