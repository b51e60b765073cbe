// Components: enabling, messages, delayed invocations and routines.
#include "platform/engine/Component.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

namespace Engine {

// Connects a component to its object and to the shared World, whose lists hold delayed calls and
// routines. Invoke and StartRoutine append entries there, and the cancelling methods here mark
// entries instead of erasing them. Entries refer to their component weakly, so a queued call does
// not keep it alive. A destroyed owner is reported as null, so callers must check the result.
SceneObject* Component::Owner() const {
  if (owner_ == nullptr || owner_->IsDestroyed()) return nullptr;
  return owner_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || IsDestroyed()) return;
  enabled_ = enabled;
  // Refresh receives only the component, so the new flag has to be stored first.
  World::Refresh(*this);
}

bool Component::IsActiveAndEnabled() const { return World::Live(*this); }

bool Component::ReceiveMessage(const std::string& method, const std::any& argument) {
  auto found = messages_.find(method);
  if (found == messages_.end()) return false;
  MessageHandler handler = found->second;  // the handler may replace itself
  handler(argument);
  return true;
}

void Component::Invoke(const std::string& method, float delay, float repeatRate) {
  if (IsDestroyed()) return;
  World& world = World::Get();
  auto invocation = std::make_shared<World::Invocation>();
  // shared_from_this requires the component to be held by a shared_ptr already; it throws
  // otherwise.
  invocation->target = std::static_pointer_cast<Component>(shared_from_this());
  invocation->method = method;
  // Due times are absolute: a delay of 1.5 at time 12 is due at 13.5, and a negative delay counts
  // as 0.
  invocation->due = world.clocks.time + (delay > 0 ? delay : 0);
  invocation->repeatRate = repeatRate > 0 ? repeatRate : 0;
  world.invocations.push_back(std::move(invocation));
}

void Component::CancelInvoke(const std::string& method) {
  // An expired target locks to null and so never matches this component.
  for (auto& invocation : World::Get().invocations)
    if (invocation->target.lock().get() == this && invocation->method == method) invocation->cancelled = true;
}

void Component::CancelInvoke() { World::CancelInvocationsOf(*this); }

bool Component::IsInvoking(const std::string& method) const {
  for (auto& invocation : World::Get().invocations)
    if (!invocation->cancelled && invocation->target.lock().get() == this && invocation->method == method)
      return true;
  return false;
}

int Component::StartRoutine(Routine routine) {
  if (!routine.Valid() || !World::Live(*this)) return 0;
  World& world = World::Get();
  auto slot = std::make_shared<World::RoutineSlot>();
  slot->id = world.nextRoutineId++;
  slot->owner = std::static_pointer_cast<Component>(shared_from_this());
  slot->routine = std::move(routine);
  // Listed before its first step runs, so code inside that step can already find and stop the
  // routine.
  world.routines.push_back(slot);
  slot->running = true;
  try {
    // The first step runs inside this call, before the caller gets an id. An exception from it is
    // reported and ends the routine, and does not reach the caller.
    slot->routine.Resume();
  } catch (...) {
    slot->stopped = true;
    World::ReportFailure("a routine", this);
  }
  slot->running = false;
  // A routine that ended or was stopped during its first step returns 0, the same as one that
  // could not start.
  if (slot->stopped || slot->routine.Done()) {
    slot->stopped = true;
    return 0;
  }
  const Wait& wait = slot->routine.CurrentWait();
  slot->frameStarted = world.clocks.frameCount;
  // Real-time waits are measured on the real clock and the others on game time: a 2 second wait
  // begun at game time 10 resumes at 12.
  slot->resumeAt = wait.kind == Wait::Kind::RealSeconds ? world.RealNow() + wait.seconds
                                                        : world.clocks.time + wait.seconds;
  return slot->id;
}

void Component::StopRoutine(int id) {
  for (auto& slot : World::Get().routines)
    if (slot->id == id && slot->owner.lock().get() == this) slot->stopped = true;
}

void Component::StopAllRoutines() { World::StopRoutinesOf(*this); }

}  // namespace Engine
