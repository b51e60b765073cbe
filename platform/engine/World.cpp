// The engine's scene state and lifecycle transitions.
#include "platform/engine/World.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"

namespace Engine {
namespace {

// Holds the engine's single state object and moves components through waking, enabling, disabling
// and destruction. Refresh compares what a component's state calls for with its woken_ and live_
// flags and runs the callbacks in between; RefreshTree applies that down a subtree. Destruction
// runs the closing callbacks, then unlinks the component or object. Routines and invocations are
// only marked when their component goes, and Sweep later erases the marked entries. Exceptions
// thrown by these callbacks are logged, so the transition carries on.
double SystemSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

World& World::Get() {
  // Intentionally never destroyed: components may still be referenced by other statics at exit.
  static World* world = [] {
    auto* w = new World();
    w->clocks.realOrigin = SystemSeconds();
    return w;
  }();
  return *world;
}

double World::RealNow() const {
  // With an origin of 500 s and a system reading of 512.5 s this answers 12.5; on the manual clock
  // the origin plays no part.
  return clocks.manual ? clocks.manualNow : SystemSeconds() - clocks.realOrigin;
}

bool World::Live(const Component& component) {
  if (component.IsDestroyed() || !component.enabled_) return false;
  SceneObject* owner = component.owner_;
  return owner != nullptr && !owner->IsDestroyed() && owner->ActiveInHierarchy();
}

void World::ReportFailure(const char* where, const Component* component) {
  // The text is that of the exception being handled, so call this from inside a catch block.
  std::string text = Runtime::CurrentExceptionText();
  std::string owner = component && component->owner_ ? component->owner_->Name() : std::string("?");
  LogConsole::LogException(std::string(where) + " of a component on \"" + owner + "\": " + text);
}

void World::Refresh(Component& component) {
  if (component.IsDestroyed() || component.owner_ == nullptr) return;
  SceneObject& owner = *component.owner_;
  bool active = !owner.IsDestroyed() && owner.ActiveInHierarchy();
  if (active && !component.woken_) {
    // Set before the callback, so a nested Refresh from OnWake cannot wake the component twice,
    // and a throw still counts as woken.
    component.woken_ = true;
    try {
      component.OnWake();
    } catch (...) {
      ReportFailure("OnWake", &component);
    }
    // OnWake may have destroyed the component, and a destroyed one must not be enabled.
    if (component.IsDestroyed()) return;
  }
  // enabled_ is read after OnWake, so a component that switches itself off there gets no OnEnable.
  bool shouldBeLive = active && component.enabled_ && component.woken_;
  if (shouldBeLive && !component.live_) {
    component.live_ = true;
    try {
      component.OnEnable();
    } catch (...) {
      ReportFailure("OnEnable", &component);
    }
  } else if (!shouldBeLive && component.live_) {
    component.live_ = false;
    // Disabling stops routines but leaves pending invocations alone; DestroyComponentNow cancels
    // both.
    StopRoutinesOf(component);
    try {
      component.OnDisable();
    } catch (...) {
      ReportFailure("OnDisable", &component);
    }
  }
}

void World::RefreshTree(SceneObject& object) {
  // Copies: a callback may add components or children while we walk.
  auto components = object.components_;
  for (auto& component : components) Refresh(*component);
  auto children = object.children_;
  for (SceneObject* child : children) RefreshTree(*child);
}

void World::StopRoutinesOf(const Component& component) {
  // Only a mark: the slot may be inside Resume, and Sweep erases it once it is not running.
  for (auto& slot : Get().routines)
    if (slot->owner.lock().get() == &component) slot->stopped = true;
}

void World::CancelInvocationsOf(const Component& component) {
  for (auto& invocation : Get().invocations)
    if (invocation->target.lock().get() == &component) invocation->cancelled = true;
}

void World::DestroyComponentNow(Component& component) {
  if (component.IsDestroyed()) return;
  std::shared_ptr<Object> keep = component.shared_from_this();  // alive until this call ends
  if (component.live_) {
    component.live_ = false;
    try {
      component.OnDisable();
    } catch (...) {
      ReportFailure("OnDisable", &component);
    }
  }
  StopRoutinesOf(component);
  CancelInvocationsOf(component);
  // A component that never woke gets no OnDestroy, so teardown runs only where OnWake was called.
  if (component.woken_) {
    try {
      component.OnDestroy();
    } catch (...) {
      ReportFailure("OnDestroy", &component);
    }
  }
  component.MarkDestroyed();
  if (SceneObject* owner = component.owner_) {
    auto& list = owner->components_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const std::shared_ptr<Component>& c) { return c.get() == &component; }),
               list.end());
  }
}

void World::DestroyObjectNow(SceneObject& object) {
  if (object.IsDestroyed()) return;
  std::shared_ptr<Object> keep = object.shared_from_this();
  // Children first, last child first, so each sees its parent still in place.
  while (!object.children_.empty()) DestroyObjectNow(*object.children_.back());
  while (!object.components_.empty()) {
    // The local pointer keeps the component alive for the comparison below. Popping an entry that
    // is still last guarantees progress, because DestroyComponentNow returns early for a component
    // already destroyed and leaves the list as it is.
    std::shared_ptr<Component> last = object.components_.back();
    DestroyComponentNow(*last);
    if (!object.components_.empty() && object.components_.back() == last) object.components_.pop_back();
  }
  object.MarkDestroyed();
  if (object.parent_ != nullptr) {
    auto& siblings = object.parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
    object.parent_ = nullptr;
  }
  auto& objects = Get().objects;
  // This drops the world's owning reference; keep holds the object until the function returns.
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [&](const std::shared_ptr<SceneObject>& o) { return o.get() == &object; }),
                objects.end());
}

void World::Sweep() {
  World& world = Get();
  auto& order = world.updateOrder;
  order.erase(std::remove_if(order.begin(), order.end(), [](const std::weak_ptr<Component>& c) {
                auto strong = c.lock();
                return !strong || strong->IsDestroyed();
              }),
              order.end());
  auto& invocations = world.invocations;
  invocations.erase(std::remove_if(invocations.begin(), invocations.end(),
                                   [](const std::shared_ptr<Invocation>& i) {
                                     return i->cancelled || i->target.expired();
                                   }),
                    invocations.end());
  auto& routines = world.routines;
  routines.erase(std::remove_if(routines.begin(), routines.end(),
                                [](const std::shared_ptr<RoutineSlot>& r) {
                                  // A routine still inside Resume is kept even when stopped,
                                  // because its body must not be destroyed while it executes.
                                  return !r->running && (r->stopped || r->routine.Done());
                                }),
                 routines.end());
}

}  // namespace Engine
