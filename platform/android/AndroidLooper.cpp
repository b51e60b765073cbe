// Posted Android-side work by turn, and the turn that runs it.
#include "platform/android/AndroidLooper.h"

#include "platform/android/SceneMessenger.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/ExceptionText.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Android {
namespace {

struct Posted {
  int dueTurn = 0;  // the turn in which it runs
  AndroidLooper::Work work;
};

struct Looper {
  std::mutex lock;              // guards posted and turn
  std::vector<Posted> posted;   // in posting order
  int turn = 0;                 // turns run
};

Looper& State() {
  static Looper looper;
  return looper;
}

}  // namespace

void AndroidLooper::Post(Work work, int afterTurns) {
  if (!work) return;
  Looper& looper = State();
  std::lock_guard guard(looper.lock);
  looper.posted.push_back({looper.turn + 1 + std::max(0, afterTurns), std::move(work)});
}

void AndroidLooper::RunOnce() {
  std::vector<Posted> due;
  {
    Looper& looper = State();
    std::lock_guard guard(looper.lock);
    const int turn = ++looper.turn;
    auto split = std::stable_partition(looper.posted.begin(), looper.posted.end(),
                                       [turn](const Posted& item) { return item.dueTurn <= turn; });
    due.assign(std::make_move_iterator(looper.posted.begin()), std::make_move_iterator(split));
    looper.posted.erase(looper.posted.begin(), split);
  }
  for (Posted& item : due) {
    try {
      item.work();
    } catch (...) {
      Engine::LogConsole::LogException(Runtime::CurrentExceptionText());
    }
  }
  SceneMessenger::DeliverPending();
}

int AndroidLooper::Turn() {
  Looper& looper = State();
  std::lock_guard guard(looper.lock);
  return looper.turn;
}

void AndroidLooper::Reset() {
  std::vector<Posted> dropped;
  Looper& looper = State();
  std::lock_guard guard(looper.lock);
  dropped.swap(looper.posted);
  looper.turn = 0;
}

}  // namespace Android
