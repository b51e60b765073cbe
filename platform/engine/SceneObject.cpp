// Scene objects: creation, the tree, activation, messages and destruction.
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/FrameDriver.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/World.h"

namespace Engine {

// Keeps the scene tree and reports changes in it to the shared World. Create enters each new
// object in the World's list, which Find and All scan, while the tree itself is raw parent and
// child pointers that SetParent keeps in step on both sides. Changes of activity, parent or
// components are stored first and then end in a World refresh, which therefore sees the new state.
SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

Handle<SceneObject> SceneObject::Create(const std::string& name) {
  // Plain new, because the constructor is private and std::make_shared could not reach it.
  std::shared_ptr<SceneObject> object(new SceneObject(name));
  // Set before the object is listed, so code that finds it through the World meets no null
  // transform.
  object->transform_ = std::shared_ptr<Transform>(new Transform(object.get()));
  World::Get().objects.push_back(object);
  return Handle<SceneObject>(std::weak_ptr<SceneObject>(object));
}

SceneObject* SceneObject::Find(const std::string& name) {
  // The activity test comes last because it walks up the parents. An active object under an
  // inactive parent is passed over.
  for (auto& object : World::Get().objects)
    if (!object->IsDestroyed() && object->name_ == name && object->ActiveInHierarchy()) return object.get();
  return nullptr;
}

std::vector<SceneObject*> SceneObject::All() {
  std::vector<SceneObject*> all;
  for (auto& object : World::Get().objects)
    if (!object->IsDestroyed()) all.push_back(object.get());
  return all;
}

void SceneObject::Destroy(Object* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  if (auto scene = dynamic_cast<SceneObject*>(object)) scene->destroyPending_ = true;
  // The entry is weak, so waiting in the queue does not keep the object alive.
  World::Get().pendingDestroys.push_back(object->weak_from_this());
}

void SceneObject::DestroyNow(Object* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  if (auto scene = dynamic_cast<SceneObject*>(object))
    World::DestroyObjectNow(*scene);
  else if (auto component = dynamic_cast<Component*>(object))
    World::DestroyComponentNow(*component);
}

bool SceneObject::ActiveInHierarchy() const {
  // One inactive link is enough: with active flags true, false, true from root to leaf, the root
  // answers true and the other two false.
  for (const SceneObject* o = this; o != nullptr; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (active_ == active || IsDestroyed()) return;
  active_ = active;
  World::RefreshTree(*this);
}

bool SceneObject::KeptAcrossLoads() const {
  const SceneObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  // Only the root's flag counts; a flag set on an object before it became a child is ignored while
  // it has a parent.
  return root->kept_;
}

void SceneObject::KeepAcrossLoads() {
  if (parent_ != nullptr) {
    LogConsole::LogWarning("KeepAcrossLoads only works for root objects: \"" + name_ + "\"");
    return;
  }
  kept_ = true;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this || IsDestroyed()) return;
  // Walks up from the new parent. If A holds B, A.SetParent(B) visits B, then A, and is refused
  // before anything has changed.
  for (SceneObject* p = parent; p != nullptr; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read while the old parent is still linked, since the world pose depends on the chain above.
  Transform::WorldPose pose = transform_->CaptureWorldPose();
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  if (keepWorldPose) transform_->RestoreWorldPose(pose);
  World::RefreshTree(*this);
}

SceneObject* SceneObject::FindChild(const std::string& name) const {
  // Inactive children are found too, unlike in Find.
  for (SceneObject* child : children_)
    if (!child->IsDestroyed() && child->name_ == name) return child;
  return nullptr;
}

std::vector<Component*> SceneObject::Components() const {
  std::vector<Component*> all;
  for (const auto& component : components_)
    if (!component->IsDestroyed()) all.push_back(component.get());
  return all;
}

Component* SceneObject::AddComponent(std::shared_ptr<Component> component) {
  if (!component || component->owner_ || component->IsDestroyed()) return nullptr;
  // Taken before the move, which leaves the shared pointer empty.
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void SceneObject::Attach(std::shared_ptr<Component> component) {
  component->owner_ = this;
  components_.push_back(component);
  World::Get().updateOrder.push_back(component);
  if (IsDestroyed()) return;
  World::Refresh(*component);
}

bool SceneObject::SendMessage(const std::string& method, const std::any& argument) {
  if (IsDestroyed() || !ActiveInHierarchy()) return false;
  bool answered = false;
  // The copy also shares ownership, so a component removed by a handler stays valid for this loop.
  // Components added meanwhile do not get this message.
  auto components = components_;  // a handler may add or destroy components
  for (auto& component : components) {
    if (component->IsDestroyed() || !component->Answers(method)) continue;
    answered = true;
    component->ReceiveMessage(method, argument);
  }
  return answered;
}

}  // namespace Engine
