// Base of the engine's objects (scene objects and components) and the handles that read as null once they are gone.
#pragma once

#include <memory>
#include <string>

namespace Engine {

// Engine objects are owned by the engine: a scene object by the scene registry, a component by its scene
// object. Everyone else holds a Handle. Callbacks bound to an engine object find its lifetime through
// weak_from_this, so a callback to a destroyed object counts as unbound.
class Object : public std::enable_shared_from_this<Object> {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  int InstanceId() const { return instanceId_; }
  // True once the object has been destroyed (at the end of the frame of Destroy, or by DestroyNow).
  bool IsDestroyed() const { return destroyed_; }

 protected:
  Object();
  void MarkDestroyed() { destroyed_ = true; }

 private:
  int instanceId_;         // unique and increasing within the process
  bool destroyed_ = false; // set when the engine destroys the object
};

// A weak reference to an engine object: reads as null once the object is destroyed.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  explicit Handle(std::weak_ptr<T> object) : object_(std::move(object)) {}
  explicit Handle(T* object) {
    if (object != nullptr) object_ = std::static_pointer_cast<T>(object->shared_from_this());
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : object_(other.Weak()) {}

  // The object, or null when it is gone. The pointer is valid until the end of the current frame's
  // destroy phase or the next DestroyNow; use it at once on the main thread.
  T* Get() const {
    auto strong = object_.lock();
    if (!strong || strong->IsDestroyed()) return nullptr;
    return strong.get();
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& other) const { return Get() == other.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  const std::weak_ptr<T>& Weak() const { return object_; }

 private:
  std::weak_ptr<T> object_;
};

}  // namespace Engine
