// The engine's scene state behind SceneObject, Component and FrameDriver: objects, update order,
// invocations, routines, pending destroys and the clocks. Internal to the engine layer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"

namespace Engine {

class World {
 public:
  struct Invocation {
    std::weak_ptr<Component> target;  // whose operation runs
    std::string method;               // the operation's registered name
    double due = 0;                   // scaled time at which it runs
    double repeatRate = 0;            // seconds between repeats; 0 runs once
    bool cancelled = false;           // emptied; swept by the next pass
  };
  struct RoutineSlot {
    int id = 0;                       // returned by StartRoutine
    std::weak_ptr<Component> owner;   // stops when the owner is disabled or destroyed
    Routine routine;                  // the suspended body
    double resumeAt = 0;              // for seconds waits: the clock reading to resume at
    int frameStarted = 0;             // for frame waits: the frame in which it yielded
    bool stopped = false;             // stopped; destroyed once it is not running
    bool running = false;             // inside Resume
  };
  struct Clocks {
    bool manual = true;               // manual clock (tests) or the monotonic system clock
    double manualNow = 0;             // real seconds since start-up on the manual clock
    double realOrigin = 0;            // system clock reading taken as real time 0
    int frameCount = 0;               // frames started
    double frameRealStart = 0;        // real time at the start of the current frame
    double time = 0;                  // scaled seconds at the start of the current frame
    double deltaTime = 0;             // scaled delta of the current frame
    double unscaledDelta = 0;         // real delta of the current frame
    double fixedTime = 0;             // scaled seconds of the last fixed step
    float timeScale = 1;              // scale of game time
    float fixedDelta = 0.02f;         // fixed step length
    int targetFrameRate = -1;         // -1: unpaced
    bool inFixedStep = false;         // inside a fixed step (DeltaTime answers the fixed step)
    bool inFrame = false;             // inside RunFrame
  };

  static World& Get();

  double RealNow() const;  // real seconds since start-up, read now

  std::vector<std::shared_ptr<SceneObject>> objects;   // owned, in creation order
  std::vector<std::weak_ptr<Component>> updateOrder;   // every component, in order of adding
  std::vector<std::shared_ptr<Invocation>> invocations;
  std::vector<std::shared_ptr<RoutineSlot>> routines;
  std::vector<std::weak_ptr<Object>> pendingDestroys;
  Clocks clocks;
  int nextRoutineId = 1;

  // Lifecycle transitions, shared by SceneObject and Component.
  static void Refresh(Component& component);          // wake/enable/disable to match its state
  static void RefreshTree(SceneObject& object);       // Refresh every component below `object`
  static void DestroyComponentNow(Component& component);
  static void DestroyObjectNow(SceneObject& object);
  static void StopRoutinesOf(const Component& component);
  static void CancelInvocationsOf(const Component& component);
  static void ReportFailure(const char* where, const Component* component);
  static bool Live(const Component& component);
  static void Sweep();

  // The frame driver's calls into components.
  static bool Started(const Component& component) { return component.started_; }
  static void Start(Component& component) {
    component.started_ = true;
    component.OnStart();
  }
  static void Update(Component& component) { component.OnUpdate(); }
  static void LateUpdate(Component& component) { component.OnLateUpdate(); }
  static void FixedStep(Component& component) { component.OnFixedStep(); }  // drops expired order entries, cancelled invocations and finished routines
};

}  // namespace Engine
