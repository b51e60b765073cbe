// A UI object with named children, controllers and transitions.
#pragma once

#include "platform/ui/Controller.h"
#include "platform/ui/GObject.h"
#include "platform/ui/Transition.h"

#include <memory>
#include <string>
#include <vector>

namespace UI {

// Children are drawn in list order (the last on top). Main thread only.
class GComponent : public GObject {
 public:
  GComponent();
  ~GComponent() override;

  // Appends `child`, taking it from its former parent; returns it. A disposed or null child, or this
  // component itself, is not added (null comes back).
  std::shared_ptr<GObject> AddChild(std::shared_ptr<GObject> child);
  // Inserts at `index` (clamped to 0 .. NumChildren).
  std::shared_ptr<GObject> AddChildAt(std::shared_ptr<GObject> child, int index);
  // Takes `child` out of the list (disposing it when asked); a child of another parent is left alone.
  void RemoveChild(GObject* child, bool dispose = false);
  void RemoveChildren(bool dispose = false);

  // The first child of that name, or null. Typed: null also when it is not a T.
  GObject* GetChild(const std::string& name) const;
  template <class T>
  T* GetChild(const std::string& name) const {
    GObject* child = GetChild(name);
    return child != nullptr ? child->As<T>() : nullptr;
  }
  GObject* GetChildAt(int index) const;
  int GetChildIndex(const GObject* child) const;  // -1 when not a child
  // Moves a child to `index` (clamped); nothing for an object that is not a child.
  void SetChildIndex(GObject* child, int index);
  int NumChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<std::shared_ptr<GObject>>& Children() const { return children_; }

  Controller* GetController(const std::string& name) const;  // null when none
  Controller& AddController(std::string name, std::vector<std::string> pages);
  const std::vector<std::unique_ptr<Controller>>& Controllers() const { return controllers_; }
  Transition* GetTransition(const std::string& name) const;  // null when none
  Transition& AddTransition(std::string name, float duration);

  // Disposes the children too; they stay in the list (disposed) until the component is freed.
  void Dispose() override;

 private:
  std::vector<std::shared_ptr<GObject>> children_;         // owned, drawing order
  std::vector<std::unique_ptr<Controller>> controllers_;   // in order of adding
  std::vector<std::unique_ptr<Transition>> transitions_;   // in order of adding
};

}  // namespace UI
