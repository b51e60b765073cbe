// Base of the UI toolkit's objects: name, position, size, visibility, alpha, click, group and disposal.
#pragma once

#include "platform/ui/EventListener.h"

#include <memory>
#include <string>

namespace UI {

class GComponent;
class GGroup;
class GTweener;

// Objects are shared: a component holds its children, callers hold what they created. Positions and
// sizes are in the root's design units. Main thread only.
class GObject : public std::enable_shared_from_this<GObject> {
 public:
  GObject();
  GObject(const GObject&) = delete;
  GObject& operator=(const GObject&) = delete;
  virtual ~GObject();

  int Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // "ui://" + package id + item id of the package item it was created from; empty when none.
  const std::string& ResourceURL() const { return resourceURL_; }

  float X() const { return x_; }
  float Y() const { return y_; }
  void SetXY(float x, float y);
  float Width() const { return width_; }
  float Height() const { return height_; }
  void SetSize(float width, float height);
  // Sized to the root and placed at its origin.
  void MakeFullScreen();

  // The object's own flag (true by default).
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible) { visible_ = visible; }
  // Whether the object is seen: it and every component above it are visible, its group (and that
  // group's group) is shown, and the chain of parents reaches the root.
  bool IsShown() const;
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha);

  GComponent* Parent() const { return parent_; }
  void RemoveFromParent();
  // The group the object belongs to, or null; the group belongs to the same parent.
  GGroup* Group() const;
  void SetGroup(GGroup* group);

  // Handlers run by a click on the object.
  EventListener& OnClick() { return onClick_; }
  // A click as a person makes it: the handlers run when the object is shown and not disposed.
  void FireClick();

  // Tweens the alpha to `alpha` over `duration` seconds; the tween ends when the object is disposed.
  GTweener& TweenFade(float alpha, float duration);

  // Removes the object from its parent, disposes its children, ends its tweens and marks it
  // disposed. Later calls do nothing. Subclasses that override it call the base last.
  virtual void Dispose();
  bool IsDisposed() const { return disposed_; }

  // Typed view of the object; null when it is not a T.
  template <class T>
  T* As() {
    return dynamic_cast<T*>(this);
  }

 protected:
  // Called once when a package has built the object with its children (component classes bind
  // their children here).
  virtual void OnConstruct() {}

 private:
  friend class GComponent;
  friend class UIPackage;

  int id_;                        // unique within the process
  std::string name_;              // empty; the name in its parent
  std::string resourceURL_;       // empty; the package item it was created from
  float x_ = 0, y_ = 0;           // position in the parent
  float width_ = 0, height_ = 0;  // size
  bool visible_ = true;           // own visibility
  float alpha_ = 1;               // 0 transparent to 1 opaque
  bool disposed_ = false;         // Dispose ran
  GComponent* parent_ = nullptr;  // non-owning; the parent holds this object
  std::weak_ptr<GObject> group_;  // empty; the group, a sibling
  EventListener onClick_;         // click handlers
};

}  // namespace UI
