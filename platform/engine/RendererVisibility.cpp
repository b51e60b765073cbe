// Visibility changes by renderer, walked over the receivers of the renderer's object.
#include "platform/engine/RendererVisibility.h"

#include "platform/engine/Renderer.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/VisibilityReceiver.h"

#include <map>
#include <memory>
#include <vector>

namespace Engine {
namespace {

// Renderers reported visible, by weak link; expired entries are dropped on the next report.
std::map<const Renderer*, std::weak_ptr<Object>>& Visible() {
  static std::map<const Renderer*, std::weak_ptr<Object>> visible;
  return visible;
}

}  // namespace

// The key is a raw address, so an entry counts only while its weak link is alive.
bool RendererVisibility::IsReportedVisible(const Renderer& renderer) {
  auto found = Visible().find(&renderer);
  return found != Visible().end() && !found->second.expired() && !renderer.IsDestroyed();
}

// The new state is stored before any callback runs, so a callback that reports the same state
// again stops at the comparison instead of recursing.
void RendererVisibility::Report(Renderer& renderer, bool visible) {
  std::erase_if(Visible(), [](const auto& entry) { return entry.second.expired(); });
  if (IsReportedVisible(renderer) == visible) return;
  if (visible)
    Visible()[&renderer] = renderer.weak_from_this();
  else
    Visible().erase(&renderer);
  SceneObject* owner = renderer.Owner();
  if (owner == nullptr) return;
  // Weak links are collected first because a callback may add or destroy components while this
  // walk goes on.
  std::vector<std::weak_ptr<Object>> receivers;
  for (Component* component : owner->Components())
    if (dynamic_cast<VisibilityReceiver*>(component) != nullptr) receivers.push_back(component->weak_from_this());
  for (const auto& weak : receivers) {
    auto strong = weak.lock();
    auto* component = static_cast<Component*>(strong.get());
    // Checked just before each call, since an earlier callback may have disabled or destroyed this
    // one. A receiver skipped here is not told later, because the state is already recorded.
    if (strong == nullptr || strong->IsDestroyed() || !component->IsActiveAndEnabled()) continue;
    auto* receiver = dynamic_cast<VisibilityReceiver*>(component);
    if (visible)
      receiver->OnBecameVisible();
    else
      receiver->OnBecameInvisible();
  }
}

void RendererVisibility::ResetForTests() { Visible().clear(); }

}  // namespace Engine
