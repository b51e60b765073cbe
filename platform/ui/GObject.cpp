// The UI object base.
#include "platform/ui/GObject.h"

#include "platform/ui/GComponent.h"
#include "platform/ui/GGroup.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTween.h"

namespace UI {
namespace {

// Holds the state shared by UI objects and decides whether one is seen, clicked or disposed. Ids
// count up from this number as objects are made. A click passes through IsShown before the
// handlers run, and Dispose ends the tweens aimed at the object before it leaves its parent.
int nextId = 1;

}  // namespace

GObject::GObject() : id_(nextId++) {}

GObject::~GObject() = default;

void GObject::SetXY(float x, float y) {
  x_ = x;
  y_ = y;
}

void GObject::SetSize(float width, float height) {
  width_ = width < 0 ? 0 : width;
  height_ = height < 0 ? 0 : height;
}

void GObject::MakeFullScreen() {
  GRoot& root = GRoot::inst();
  SetXY(0, 0);
  SetSize(root.Width(), root.Height());
}

bool GObject::IsShown() const {
  if (disposed_) return false;
  const GObject* object = this;
  while (object != nullptr) {
    if (!object->visible_) return false;
    // One hidden group at any level of nesting hides the object, and this is checked for each
    // ancestor too.
    for (GGroup* group = object->Group(); group != nullptr; group = group->Group())
      if (!group->Visible()) return false;
    // Tested after the visibility checks, so hiding the root hides everything.
    if (object == &GRoot::inst()) return true;
    object = object->parent_;
  }
  return false;
}

void GObject::SetAlpha(float alpha) {
  // Written as a negated comparison so that NaN also becomes 0.
  if (!(alpha > 0)) alpha = 0;
  alpha_ = alpha > 1 ? 1 : alpha;
}

void GObject::RemoveFromParent() {
  if (parent_ != nullptr) parent_->RemoveChild(this);
}

GGroup* GObject::Group() const {
  auto group = group_.lock();
  if (!group || group->disposed_) return nullptr;
  // The cast holds because SetGroup accepts only a GGroup.
  return static_cast<GGroup*>(group.get());
}

void GObject::SetGroup(GGroup* group) {
  if (group == nullptr) group_.reset();
  else group_ = group->weak_from_this();
}

void GObject::FireClick() {
  if (!IsShown()) return;
  auto keep = shared_from_this();  // a handler may dispose the object
  onClick_.Call();
}

GTweener& GObject::TweenFade(float alpha, float duration) {
  // Weak, so a running tween does not keep the object alive.
  std::weak_ptr<GObject> self = weak_from_this();
  return GTween::To(alpha_, alpha, duration)
      .SetTarget(this, TweenPropType::Alpha)
      .SetApply([self](float value) {
        if (auto object = self.lock()) object->SetAlpha(value);
      });
}

void GObject::Dispose() {
  if (disposed_) return;
  // Set before the rest, so a nested Dispose returns at once.
  disposed_ = true;
  auto keep = weak_from_this().lock();  // the parent may hold the last reference
  GTween::Kill(this);
  if (parent_ != nullptr) parent_->RemoveChild(this);
  onClick_.Clear();
}

}  // namespace UI
