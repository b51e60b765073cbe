// The main-thread queue and its pump.
#include "core/ThreadHelper.h"

#include "core/Logger.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ThreadPool.h"

#include <cassert>
#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace Core {
namespace {

constexpr std::size_t kInitialCapacity = 32;

std::vector<CallBack0> WithCapacity() {
  std::vector<CallBack0> list;
  list.reserve(kInitialCapacity);
  return list;
}

// Runs a batch in order; `batch` is owned by this pump alone, so nothing else changes it meanwhile.
void RunBatch(const std::vector<CallBack0>& batch) {
  for (const CallBack0& callback : batch) {
    if (!callback) continue;
    try {
      callback();
    } catch (...) {
      Logger::LogCurrentException();
    }
  }
}

}  // namespace

std::atomic<bool> ThreadHelper::initialized{false};
std::mutex ThreadHelper::callBacksLock;
std::vector<CallBack0> ThreadHelper::callBacks = WithCapacity();
std::vector<CallBack0> ThreadHelper::excuteings = WithCapacity();
bool ThreadHelper::pumping = false;
int ThreadHelper::excutedFrameId = -1;

void ThreadHelper::Init() {
  assert(Engine::FrameDriver::IsMainThread());
  initialized.store(true);
}

bool ThreadHelper::IsMainThread() { return initialized.load() && Engine::FrameDriver::IsMainThread(); }

void ThreadHelper::QueueOnMainThread(CallBack0 callback) {
  if (IsMainThread()) {
    callback();
    return;
  }
  std::lock_guard<std::mutex> guard(callBacksLock);
  callBacks.push_back(std::move(callback));
}

void ThreadHelper::Update() {
  assert(!initialized.load() || IsMainThread());
  excutedFrameId = Engine::Time::FrameCount();
  if (pumping) {
    // A pump from inside a callback: its own batch, so the outer walk is left as it was.
    std::vector<CallBack0> batch;
    {
      std::lock_guard<std::mutex> guard(callBacksLock);
      if (callBacks.empty()) return;
      batch.swap(callBacks);
    }
    RunBatch(batch);
    return;
  }
  {
    std::lock_guard<std::mutex> guard(callBacksLock);
    if (callBacks.empty()) return;
    // O(1): the two lists trade storage, so a steady queue allocates nothing.
    excuteings.swap(callBacks);
  }
  struct Done {
    ~Done() {
      excuteings.clear();
      pumping = false;
    }
  } done;
  pumping = true;
  RunBatch(excuteings);
}

void ThreadHelper::QueueOnThreadPool(WorkCallback callBack, std::any state) {
  if (!callBack) return;
  Runtime::ThreadPool::QueueUserWorkItem(std::move(callBack), std::move(state));
}

void ThreadHelper::ResetForTests() {
  initialized.store(false);
  {
    std::lock_guard<std::mutex> guard(callBacksLock);
    callBacks = WithCapacity();
  }
  if (!pumping) excuteings = WithCapacity();
  excutedFrameId = -1;
}

}  // namespace Core
