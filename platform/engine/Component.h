// Components: behaviour attached to a scene object, with the engine's lifecycle callbacks, messages,
// delayed invocations and routines.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace Engine {

class SceneObject;

// Lifecycle, in the order the frame driver (FrameDriver.h) calls it:
// - OnWake: once, inside SceneObject::AddComponent when the object is active in the hierarchy, else when
//   the object first becomes active.
// - OnEnable: after OnWake and whenever the component becomes enabled while its object is active.
// - OnStart: once, before the component's first OnUpdate (in the frame after it was added).
// - OnUpdate / OnLateUpdate / OnFixedStep: every frame (fixed step: every fixed step) while enabled and
//   active, after OnStart.
// - OnDisable: when it stops being enabled and active (also before OnDestroy).
// - OnDestroy: once, when destroyed, if it had woken.
// Routines stop when the component is disabled or destroyed; delayed invocations stop when it is destroyed.
class Component : public Object {
 public:
  using MessageHandler = std::function<void(const std::any& argument)>;

  Component() = default;

  // The scene object that owns this component (null once that object is gone).
  SceneObject* Owner() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;

  // Whether this component answers the message `method`.
  bool Answers(const std::string& method) const { return messages_.count(method) != 0; }
  // Calls the handler registered for `method`; false when there is none.
  bool ReceiveMessage(const std::string& method, const std::any& argument = {});

  // Invokes this component's operation `method` (registered with Answer) after `delay` scaled seconds,
  // and then every `repeatRate` seconds when that is above 0.
  void Invoke(const std::string& method, float delay, float repeatRate = 0);
  void CancelInvoke(const std::string& method);  // cancels every pending invocation of `method`
  void CancelInvoke();                           // cancels all of this component's invocations
  bool IsInvoking(const std::string& method) const;

  // Starts `routine`, running it to its first yield inside the call. Returns an id for StopRoutine,
  // or 0 when the routine finished at once or the component is not active and enabled.
  int StartRoutine(Routine routine);
  void StopRoutine(int id);
  void StopAllRoutines();

 protected:
  virtual void OnWake() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnFixedStep() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Registers the operation answered under `method` (messages and delayed invocations find it by name).
  void Answer(const std::string& method, MessageHandler handler) { messages_[method] = std::move(handler); }
  void Answer(const std::string& method, std::function<void()> handler) {
    messages_[method] = [handler = std::move(handler)](const std::any&) { handler(); };
  }

 private:
  friend class SceneObject;
  friend class World;

  SceneObject* owner_ = nullptr;  // non-owning: the owning scene object, which outlives its components
  bool enabled_ = true;           // the component's own enabled flag
  bool woken_ = false;            // OnWake has run
  bool started_ = false;          // OnStart has run
  bool live_ = false;             // OnEnable ran and OnDisable has not run since
  std::map<std::string, MessageHandler> messages_;  // operations by name
};

}  // namespace Engine
