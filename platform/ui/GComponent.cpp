// Children, controllers and transitions of a UI component.
#include "platform/ui/GComponent.h"

#include <algorithm>

namespace UI {

// Keeps the ordered child list in step with each child's parent pointer. Adding takes a child from
// its former parent, and removing clears the pointer before any disposal, so that the child's own
// Dispose does not call back into the list. Lookups by name scan in order and return the first
// match. Dispose stops the transitions, disposes the children and then runs the base disposal.
GComponent::GComponent() = default;
GComponent::~GComponent() = default;

std::shared_ptr<GObject> GComponent::AddChild(std::shared_ptr<GObject> child) {
  return AddChildAt(std::move(child), NumChildren());
}

std::shared_ptr<GObject> GComponent::AddChildAt(std::shared_ptr<GObject> child, int index) {
  if (!child || child->IsDisposed() || child.get() == this) return nullptr;
  if (child->parent_ == this) {
    // Adding a child that is already here only moves it: for a list of three, AddChild passes 3,
    // and SetChildIndex clamps that to 2 once the child is taken out.
    SetChildIndex(child.get(), index);
    return child;
  }
  if (child->parent_ != nullptr) child->parent_->RemoveChild(child.get());
  index = std::clamp(index, 0, NumChildren());
  child->parent_ = this;
  children_.insert(children_.begin() + index, child);
  return child;
}

void GComponent::RemoveChild(GObject* child, bool dispose) {
  if (child == nullptr || child->parent_ != this) return;
  auto found = std::find_if(children_.begin(), children_.end(),
                            [child](const std::shared_ptr<GObject>& c) { return c.get() == child; });
  if (found == children_.end()) return;
  // The list may hold the last reference, so this one keeps the child alive through the erase and
  // the two steps after it.
  std::shared_ptr<GObject> keep = *found;
  children_.erase(found);
  child->parent_ = nullptr;
  if (dispose) child->Dispose();
}

void GComponent::RemoveChildren(bool dispose) {
  // The list is emptied before any child is disposed, so code run by a disposal sees a component
  // without these children.
  auto taken = std::move(children_);
  children_.clear();
  for (auto& child : taken) {
    child->parent_ = nullptr;
    if (dispose) child->Dispose();
  }
}

GObject* GComponent::GetChild(const std::string& name) const {
  for (const auto& child : children_)
    if (child->Name() == name) return child.get();
  return nullptr;
}

GObject* GComponent::GetChildAt(int index) const {
  if (index < 0 || index >= NumChildren()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

int GComponent::GetChildIndex(const GObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

void GComponent::SetChildIndex(GObject* child, int index) {
  const int current = GetChildIndex(child);
  if (current < 0) return;
  auto keep = children_[static_cast<std::size_t>(current)];
  children_.erase(children_.begin() + current);
  index = std::clamp(index, 0, NumChildren());
  children_.insert(children_.begin() + index, std::move(keep));
}

Controller* GComponent::GetController(const std::string& name) const {
  for (const auto& controller : controllers_)
    if (controller->Name() == name) return controller.get();
  return nullptr;
}

Controller& GComponent::AddController(std::string name, std::vector<std::string> pages) {
  // Held by pointer, so the returned reference stays valid when the vector grows.
  controllers_.push_back(std::make_unique<Controller>(std::move(name), std::move(pages)));
  return *controllers_.back();
}

Transition* GComponent::GetTransition(const std::string& name) const {
  for (const auto& transition : transitions_)
    if (transition->Name() == name) return transition.get();
  return nullptr;
}

Transition& GComponent::AddTransition(std::string name, float duration) {
  transitions_.push_back(std::make_unique<Transition>(std::move(name), duration));
  return *transitions_.back();
}

void GComponent::Dispose() {
  if (IsDisposed()) return;
  for (auto& transition : transitions_) transition->Stop();
  // The disposed children stay in the list, so that pointers to them (a component class's fields) stay
  // valid while the component lives.
  auto children = children_;
  for (auto& child : children) {
    // Cleared first: with the parent still set, the child's Dispose would call RemoveChild and
    // take it out of the list.
    child->parent_ = nullptr;
    child->Dispose();
  }
  GObject::Dispose();
}

}  // namespace UI
