// The frame driver and the clocks it advances.
#include "platform/engine/FrameDriver.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/engine/AudioRender.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ContentState.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace Engine {
namespace {

// Initialised during static initialisation, which runs on the thread that starts the process.
const std::thread::id mainThreadId = std::this_thread::get_id();

// Limits catching up after a long frame. With a step of 0.02 s and a backlog of 1 s, 10 steps
// cover 0.2 s and the other 0.8 s is dropped.
constexpr int kMaxFixedStepsPerFrame = 10;

// Snapshot of the components to call in one walk; each is re-checked before its call.
std::vector<std::shared_ptr<Component>> Snapshot() {
  // The strong references keep each component in memory until the walk ends, even if a callback
  // destroys it.
  std::vector<std::shared_ptr<Component>> list;
  auto& order = World::Get().updateOrder;
  list.reserve(order.size());
  for (auto& weak : order)
    if (auto strong = weak.lock()) list.push_back(std::move(strong));
  return list;
}

// The state is checked right before each call, so a component disabled by an earlier callback of
// the same walk is skipped. An exception is reported and the walk goes on with the next component.
template <class Call>
void EachLiveStarted(const char* where, Call call) {
  for (auto& component : Snapshot()) {
    if (!World::Live(*component) || !World::Started(*component)) continue;
    try {
      call(*component);
    } catch (...) {
      World::ReportFailure(where, component.get());
    }
  }
}

// Resumes each routine whose wait is over, once per pass. RunFrame passes true inside every fixed
// step and false once per frame; fixed-step waits end only in the former, all other kinds only in
// the latter.
void ResumeRoutines(bool fixedStep) {
  World& world = World::Get();
  auto slots = world.routines;  // routines started during the walk wait for the next pass
  for (auto& slot : slots) {
    if (slot->stopped || slot->running || slot->routine.Done()) continue;
    auto owner = slot->owner.lock();
    // A routine whose owner is gone or not live is stopped for good, not paused, so enabling the
    // component again does not continue it.
    if (!owner || !World::Live(*owner)) {
      slot->stopped = true;
      continue;
    }
    const Wait& wait = slot->routine.CurrentWait();
    bool due = false;
    switch (wait.kind) {
      case Wait::Kind::FixedStep: due = fixedStep; break;
      // A routine that yields this wait during a fixed step of frame 8 stores 8, so the later pass
      // of frame 8 skips it and frame 9 resumes it.
      case Wait::Kind::NextFrame: due = !fixedStep && world.clocks.frameCount > slot->frameStarted; break;
      case Wait::Kind::ScaledSeconds: due = !fixedStep && world.clocks.time >= slot->resumeAt; break;
      case Wait::Kind::RealSeconds: due = !fixedStep && world.RealNow() >= slot->resumeAt; break;
    }
    if (!due) continue;
    slot->running = true;
    try {
      slot->routine.Resume();
    } catch (...) {
      slot->stopped = true;
      World::ReportFailure("a routine", owner.get());
    }
    slot->running = false;
    // The routine may have been stopped from within its own code, so the flag is checked again
    // before a new wait is set up.
    if (slot->stopped || slot->routine.Done()) {
      slot->stopped = true;
      continue;
    }
    const Wait& next = slot->routine.CurrentWait();
    slot->frameStarted = world.clocks.frameCount;
    // The wait counts from this yield: 2 scaled seconds yielded at time 5 give 7, and the first
    // frame whose time reaches 7 resumes the routine.
    slot->resumeAt = next.kind == Wait::Kind::RealSeconds ? world.RealNow() + next.seconds
                                                          : world.clocks.time + next.seconds;
  }
}

void RunInvocations() {
  World& world = World::Get();
  // Walks a copy, so an invocation added by a called method waits for the next frame.
  auto list = world.invocations;
  for (auto& invocation : list) {
    if (invocation->cancelled || world.clocks.time < invocation->due) continue;
    auto target = invocation->target.lock();
    if (!target || target->IsDestroyed()) {
      invocation->cancelled = true;
      continue;
    }
    // The schedule is updated before the call, so a method that cancels its own repetition has the
    // last word. Due at 1.0 with a rate of 0.5, at time 2.2 it runs once and is next due at 2.5.
    if (invocation->repeatRate > 0) {
      // At most one call a frame however late: the next due time is the first one after now.
      do invocation->due += invocation->repeatRate;
      while (invocation->due <= world.clocks.time);
    } else {
      invocation->cancelled = true;
    }
    try {
      if (!target->ReceiveMessage(invocation->method))
        LogConsole::LogError("Trying to invoke method " + invocation->method + " which is not registered.");
    } catch (...) {
      World::ReportFailure(invocation->method.c_str(), target.get());
    }
  }
}

void RunDestroys() {
  World& world = World::Get();
  // Destroying can queue more destroys (OnDestroy calling Destroy): run until none is left.
  while (!world.pendingDestroys.empty()) {
    // The batch is moved out first, because destroying can add to the list while it is being
    // walked.
    auto pending = std::move(world.pendingDestroys);
    world.pendingDestroys.clear();
    for (auto& weak : pending)
      if (auto object = weak.lock()) SceneObject::DestroyNow(object.get());
  }
}

}  // namespace

void FrameDriver::UseManualClock() {
  World& world = World::Get();
  if (world.clocks.manual) return;
  // Read before the switch, so the manual clock starts at the current real reading and time does
  // not jump.
  world.clocks.manualNow = world.RealNow();
  world.clocks.manual = true;
}

void FrameDriver::UseRealClock() {
  World& world = World::Get();
  if (!world.clocks.manual) return;
  double now = world.clocks.manualNow;
  world.clocks.manual = false;
  world.clocks.realOrigin = 0;
  // With the origin at 0 the reading is raw. A raw reading of 500 and a manual one of 12 give an
  // origin of 488, so real time goes on from 12.
  world.clocks.realOrigin = world.RealNow() - now;  // real time continues from the manual reading
}

bool FrameDriver::IsManualClock() { return World::Get().clocks.manual; }

void FrameDriver::AdvanceClock(double seconds) {
  World& world = World::Get();
  // Zero and negative amounts are ignored, so the manual clock cannot run backwards.
  if (world.clocks.manual && seconds > 0) world.clocks.manualNow += seconds;
}

void FrameDriver::RunFrame() {
  World& world = World::Get();
  auto& c = world.clocks;
  if (c.inFrame) return;  // a frame never nests
  c.inFrame = true;

  // 1. Clocks.
  double now = world.RealNow();
  c.unscaledDelta = std::max(0.0, now - c.frameRealStart);  // the first frame counts from start-up
  c.frameRealStart = now;
  c.frameCount += 1;
  c.deltaTime = c.unscaledDelta * c.timeScale;
  c.time += c.deltaTime;
  // Audio gets the unscaled delta, so slowing or pausing scaled time does not change how much
  // sound is rendered.
  AudioRender::RenderFrame(c.unscaledDelta);

  // 2. Console.
  LogConsole::DeliverPending();

  // 3. Fixed steps.
  double step = c.fixedDelta > 0 ? c.fixedDelta : 0.02;
  int steps = 0;
  // The small tolerance keeps rounding from pushing a step that is just due into the next frame.
  // From 0, a frame of 0.05 s with a step of 0.02 s runs two steps and leaves about 0.01 s for
  // later.
  while (c.fixedTime + step <= c.time + 1e-9) {
    if (++steps > kMaxFixedStepsPerFrame) {
      c.fixedTime = c.time;
      break;
    }
    c.fixedTime += step;
    // While this is set, TimeSinceStart and DeltaTime answer from the fixed clock instead of the
    // frame's.
    c.inFixedStep = true;
    EachLiveStarted("OnFixedStep", [](Component& component) { World::FixedStep(component); });
    ResumeRoutines(true);
    c.inFixedStep = false;
  }

  // 4. Start and update.
  for (auto& component : Snapshot()) {
    if (!World::Live(*component) || World::Started(*component)) continue;
    try {
      World::Start(*component);
    } catch (...) {
      World::ReportFailure("OnStart", component.get());
    }
  }
  // This walk takes a new snapshot, so a component started just above gets its first update in the
  // same frame.
  EachLiveStarted("OnUpdate", [](Component& component) { World::Update(component); });

  // 5. Asynchronous operations, routines and invocations.
  detail::ContentState::Get().Pump();
  // Runs after the pump, as do the routines, so both see operations that completed in this frame.
  RunInvocations();
  ResumeRoutines(false);

  // 6. Late update.
  EachLiveStarted("OnLateUpdate", [](Component& component) { World::LateUpdate(component); });
  Camera::RenderAll();

  // 7. Deferred destroys.
  RunDestroys();
  World::Sweep();
  c.inFrame = false;
}

void FrameDriver::Step(double seconds) {
  // On the real clock this does nothing, and only the frame runs.
  AdvanceClock(seconds);
  RunFrame();
}

void FrameDriver::StepFrames(int frames, double secondsPerFrame) {
  for (int i = 0; i < frames; ++i) Step(secondsPerFrame);
}

bool FrameDriver::RunUntil(const std::function<bool()>& done, int maxFrames) {
  World& world = World::Get();
  // With maxFrames at 0 no frame runs and done is not asked. With an empty done all frames run and
  // the result is false.
  for (int i = 0; i < maxFrames; ++i) {
    if (world.clocks.manual) {
      // The manual clock does not sleep; without a target rate, 60 frames advance it by 2 s.
      int rate = world.clocks.targetFrameRate > 0 ? world.clocks.targetFrameRate : 30;
      Step(1.0 / rate);
    } else {
      if (world.clocks.targetFrameRate > 0 && world.clocks.frameCount > 0) {
        // Pacing counts from the start of the previous frame. At a target of 50, a frame begun at
        // 3.000 puts the next at 3.020, so at 3.012 the thread sleeps for 8 ms.
        double next = world.clocks.frameRealStart + 1.0 / world.clocks.targetFrameRate;
        double wait = next - world.RealNow();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      }
      RunFrame();
    }
    if (done && done()) return true;
  }
  return false;
}

bool FrameDriver::IsMainThread() { return std::this_thread::get_id() == mainThreadId; }

bool FrameDriver::InFrame() { return World::Get().clocks.inFrame; }

void FrameDriver::Reset() {
  World& world = World::Get();
  // Destroy roots last-created first; destroying a root takes its children along.
  while (!world.objects.empty()) {
    // The shared pointer keeps the root in memory while it is being destroyed.
    auto root = world.objects.back();
    while (root->Parent() != nullptr) root = std::static_pointer_cast<SceneObject>(root->Parent()->shared_from_this());
    SceneObject::DestroyNow(root.get());
  }
  // The lists are cleared only after the objects are gone, which also discards whatever their
  // OnDestroy callbacks queued.
  world.pendingDestroys.clear();
  detail::ContentState::Get().Reset();
  world.invocations.clear();
  world.routines.clear();
  world.updateOrder.clear();
  world.clocks = World::Clocks{};  // manual clock at 0, time scale 1, unpaced
  AudioRender::ResetState();
}

// Time reads the clocks the driver keeps.
int Time::FrameCount() { return World::Get().clocks.frameCount; }
float Time::RealtimeSinceStartup() { return static_cast<float>(World::Get().RealNow()); }
double Time::RealtimeSinceStartupAsDouble() { return World::Get().RealNow(); }
float Time::TimeSinceStart() {
  auto& c = World::Get().clocks;
  return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
// Stays the same throughout a frame, unlike RealtimeSinceStartup, which reads the clock at each
// call.
float Time::UnscaledTime() { return static_cast<float>(World::Get().clocks.frameRealStart); }
float Time::DeltaTime() {
  auto& c = World::Get().clocks;
  return static_cast<float>(c.inFixedStep ? c.fixedDelta : c.deltaTime);
}
float Time::UnscaledDeltaTime() { return static_cast<float>(World::Get().clocks.unscaledDelta); }
float Time::TimeScale() { return World::Get().clocks.timeScale; }
// A negative scale becomes 0, which halts scaled time while unscaled time goes on.
void Time::SetTimeScale(float scale) { World::Get().clocks.timeScale = scale < 0 ? 0 : scale; }
float Time::FixedDeltaTime() { return World::Get().clocks.fixedDelta; }
void Time::SetFixedDeltaTime(float seconds) {
  // Zero or less is ignored and the previous step stays, since the fixed-step loop needs a
  // positive step to advance.
  if (seconds > 0) World::Get().clocks.fixedDelta = seconds;
}
float Time::FixedTime() { return static_cast<float>(World::Get().clocks.fixedTime); }
int Time::TargetFrameRate() { return World::Get().clocks.targetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) {
  // Zero or less is stored as -1, which RunUntil treats as having no target rate.
  World::Get().clocks.targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

}  // namespace Engine
