// A polled timer: a callback, a delay and the clock it is measured on.
#pragma once

#include "core/CallBack.h"

#include <atomic>

namespace Core {

// Created by TimerManager::AddTimer (the framework's own code may construct one directly; note that the
// defaults here differ from AddTimer's). Main thread.
class Timer {
 public:
  // Takes the next id (ids start at 1 and are never reused within the process) and arms the timer.
  Timer(CallBack0 call, float delay, bool isOnce = false, bool ignoreScale = true, bool igoneDispose = false);

  int Id() const { return id; }
  const CallBack0& Call() const { return call; }
  bool IsOnce() const { return isOnce; }
  bool IgoneDispose() const { return igoneDispose; }

  // endTime = the timer's clock now + delay.
  void Reset();
  // endTime <= the timer's clock now.
  bool IsCompleted() const;

  float delay;       // seconds between arming and firing
  float endTime;     // seconds on the timer's clock at which it is due
  bool ignoreScale;  // true: the engine's real time since start-up; false: its scaled game time

 private:
  float Now() const;

  static std::atomic<int> autoID;  // 1; the id the next timer takes

  int id;             // unique within the process
  CallBack0 call;     // invoked when due, if bound to an object
  bool isOnce;        // true: fires once; false: re-armed after each firing
  bool igoneDispose;  // true: survives TimerManager::Dispose
};

}  // namespace Core
