// Asynchronous engine operations: work done off the main thread, completed on the main thread in a later frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

namespace detail {
class ContentState;
}

// An operation started in frame N completes in the asynchronous phase of a later frame (FrameDriver.h,
// phase 5), once its background work has finished: never inside the call that started it, even when
// there was nothing to wait for. Completing runs the operation's own main-thread step (registering a
// bundle, building a scene), sets IsDone, then calls the completion callbacks in the order added.
// A callback added after completion runs at once, inside OnCompleted. A callback that throws is
// reported through the log console's exception level and the others still run. Main thread only.
class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
 public:
  using Completed = std::function<void(AsyncOperation& operation)>;

  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;
  virtual ~AsyncOperation() = default;

  bool IsDone() const { return done_; }
  // 0 until done, then 1.
  float Progress() const { return done_ ? 1.0f : 0.0f; }
  // The frame in which the operation started.
  int StartFrame() const { return startFrame_; }

  void OnCompleted(Completed callback);

 protected:
  AsyncOperation();

 private:
  friend class detail::ContentState;

  int startFrame_;                       // Time::FrameCount() when created
  bool done_ = false;                    // false until completed
  std::uint64_t generation_ = 0;         // the engine reset generation it belongs to
  std::function<void()> finish_;         // empty; the main-thread step run before done_ is set
  std::vector<Completed> completed_;     // empty; callbacks waiting for completion
};

}  // namespace Engine
