// Cooperative routines of components: coroutines that yield a wait and are resumed by the frame driver.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace Engine {

// What a routine waits for before it is resumed.
struct Wait {
  enum class Kind { NextFrame, ScaledSeconds, RealSeconds, FixedStep };
  Kind kind = Kind::NextFrame;  // what to wait for
  double seconds = 0;           // length of a seconds wait

  static Wait NextFrame() { return {Kind::NextFrame, 0}; }
  static Wait Seconds(double scaledSeconds) { return {Kind::ScaledSeconds, scaledSeconds}; }
  static Wait RealSeconds(double realSeconds) { return {Kind::RealSeconds, realSeconds}; }
  static Wait NextFixedStep() { return {Kind::FixedStep, 0}; }
};

// A routine is written as a coroutine returning Routine that uses `co_yield Wait::...()`:
//   Engine::Routine Blink() { while (true) { Toggle(); co_yield Engine::Wait::Seconds(0.5); } }
// It is started with Component::StartRoutine, which runs it up to its first yield inside the call.
class Routine {
 public:
  struct promise_type {
    Wait wait;                  // the wait of the last yield
    std::exception_ptr failure; // set when the body threw

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(Wait next) noexcept {
      wait = next;
      return {};
    }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  // Runs the body up to its next yield or its end; rethrows what the body threw.
  void Resume() {
    handle_.resume();
    if (auto failure = handle_.promise().failure) {
      handle_.promise().failure = nullptr;
      std::rethrow_exception(failure);
    }
  }
  const Wait& CurrentWait() const { return handle_.promise().wait; }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace Engine
