// The process's timer list and its poll.
#include "core/TimerManager.h"

#include "core/Logger.h"
#include "platform/engine/FrameDriver.h"

#include <cassert>
#include <exception>
#include <string>
#include <utility>

namespace Core {
namespace {

std::vector<std::unique_ptr<Timer>> WithCapacity() {
  std::vector<std::unique_ptr<Timer>> list;
  list.reserve(50);
  return list;
}

}  // namespace

std::vector<std::unique_ptr<Timer>> TimerManager::timers = WithCapacity();
bool TimerManager::polling = false;

int TimerManager::AddTimer(float delay, CallBack0 call, bool isOnce, bool ignoreScale, bool igoneDispose) {
  timers.push_back(std::make_unique<Timer>(std::move(call), delay, isOnce, ignoreScale, igoneDispose));
  return timers.back()->Id();
}

void TimerManager::Remove(const CallBack0& call, bool isSearchAll) {
  for (std::size_t i = timers.size(); i-- > 0;) {
    if (!timers[i] || !(timers[i]->Call() == call)) continue;
    timers[i].reset();
    if (!isSearchAll) return;
  }
}

void TimerManager::Remove(int uniqueID) {
  for (std::size_t i = timers.size(); i-- > 0;) {
    if (!timers[i] || timers[i]->Id() != uniqueID) continue;
    timers[i].reset();
    return;
  }
}

void TimerManager::Update() {
  assert(Engine::FrameDriver::IsMainThread());
  if (polling) return;
  struct Done {
    ~Done() { polling = false; }
  } done;
  polling = true;
  // Downwards over the entries present now: appended timers sit above the walk, and erasing entry i
  // moves only entries the walk has already passed.
  for (std::size_t i = timers.size(); i-- > 0;) {
    Timer* timer = timers[i].get();
    if (timer == nullptr) {
      timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (!timer->IsCompleted()) continue;
    if (timer->Call().HasTarget()) {
      CallBack0 call = timer->Call();  // the callback may remove (and so destroy) its own timer
      try {
        call();
      } catch (...) {
        Logger::LogCurrentException();
      }
    }
    if (timers[i].get() != timer) continue;  // removed by the callback
    if (timer->IsOnce())
      timers[i].reset();
    else
      timer->Reset();
  }
}

void TimerManager::Dispose() {
  for (auto& entry : timers)
    if (entry && !entry->IgoneDispose()) entry.reset();
}

void TimerManager::ResetForTests() {
  if (polling) return;
  timers = WithCapacity();
}

}  // namespace Core
