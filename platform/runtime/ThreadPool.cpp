// The run time's worker and I/O-completion threads: two io_contexts, each run by its own threads.
#include "platform/runtime/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <openssl/ssl.h>

#include "platform/runtime/Environment.h"
#include "platform/runtime/ExceptionText.h"

namespace Runtime {
namespace {

using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

thread_local bool onPoolThread = false;  // set on every worker and I/O thread

// One io_context and the threads that run it.
struct Lane {
  boost::asio::io_context context;  // the queue; outlives the process's statics (never destroyed)
  std::optional<WorkGuard> guard;   // empty until started; keeps run() going while the queue is empty
  std::vector<std::thread> threads;  // empty until started; written only under Pool::startLock_
  std::atomic<bool> started{false};  // false: no thread runs `context` yet
};

class Pool {
 public:
  // Never destroyed: static destructors may still queue work (refused once stopped) or destroy sockets
  // bound to the I/O context, so the pool must outlive every other static. Threads are stopped and
  // joined by the atexit handler; what the pool still holds stays reachable from `instance`, which keeps
  // the leak checker quiet.
  static Pool& Instance() {
    static Pool* const instance = [] {
      auto* pool = new Pool();
      // Exit handlers run in reverse order of registration, and OpenSSL registers its clean-up when it is
      // first initialised; that clean-up must run after the threads are joined, or the per-thread state
      // of a thread that used TLS is never freed. So OpenSSL is initialised before the pool registers.
      OPENSSL_init_ssl(0, nullptr);
      std::atexit(&Pool::StopAtExit);
      return pool;
    }();
    return *instance;
  }

  bool Queue(ThreadPool::WorkCallback work, std::any state) {
    if (!work || stopped_.load(std::memory_order_acquire) || !Start(workers_)) return false;
    Enter();
    boost::asio::post(workers_.context, [this, work = std::move(work), state = std::move(state)]() mutable {
      {
        // Moved out so the callback and its state are destroyed before the item counts as finished.
        ThreadPool::WorkCallback item = std::move(work);
        std::any itemState = std::move(state);
        RunGuarded([&] { item(std::move(itemState)); });
      }
      Leave();
    });
    return true;
  }

  void Post(std::function<void()> work) {
    if (!work || stopped_.load(std::memory_order_acquire) || !Start(io_)) return;
    Enter();
    boost::asio::post(io_.context, [this, work = std::move(work)]() mutable {
      {
        std::function<void()> item = std::move(work);
        RunGuarded(item);
      }
      Leave();
    });
  }

  boost::asio::io_context& Io() {
    Start(io_);
    return io_.context;
  }

  void WaitForIdle() {
    if (onPoolThread) {
      std::fputs("ThreadPool::WaitForIdle called on a pool thread, where it would wait for itself\n", stderr);
      return;
    }
    std::unique_lock<std::mutex> lock(idleLock_);
    idle_.wait(lock, [this] { return pending_ == 0 || stopped_.load(std::memory_order_relaxed); });
  }

  std::size_t PendingCount() {
    std::lock_guard<std::mutex> lock(idleLock_);
    return pending_;
  }

  void SetHook(std::function<void(const std::string&)> hook) {
    std::lock_guard<std::mutex> lock(hookLock_);
    hook_ = std::move(hook);
  }

  std::size_t WorkerCount() {
    std::lock_guard<std::mutex> lock(startLock_);
    return threadCount_ != 0 ? threadCount_ : ConfiguredCount();
  }

  // Reports an exception that escaped a work item or handler; never throws.
  void Report(const std::string& text) noexcept {
    std::function<void(const std::string&)> hook;
    try {
      std::lock_guard<std::mutex> lock(hookLock_);
      hook = hook_;  // copied so the hook runs without our lock and may replace itself
    } catch (...) {
    }
    if (!hook) {
      std::fprintf(stderr, "Unhandled exception on a run-time thread: %s\n", text.c_str());
      return;
    }
    try {
      hook(text);
    } catch (...) {
      std::fprintf(stderr, "Unhandled exception on a run-time thread: %s (the exception hook failed too)\n",
                   text.c_str());
    }
  }

 private:
  Pool() = default;

  static std::size_t ConfiguredCount() {
    return static_cast<std::size_t>(std::max(2, Environment::ProcessorCount()));
  }

  template <typename Function>
  void RunGuarded(Function&& function) noexcept {
    try {
      function();
    } catch (...) {
      Report(Runtime::CurrentExceptionText());
    }
  }

  // Starts the lane's threads on first use. False once the pool is stopped, or when no thread could be
  // created (reported on stderr; a later call tries again).
  bool Start(Lane& lane) {
    if (lane.started.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(startLock_);
    if (stopped_.load(std::memory_order_relaxed)) return false;
    if (lane.started.load(std::memory_order_relaxed)) return true;
    if (threadCount_ == 0) threadCount_ = ConfiguredCount();
    lane.guard.emplace(lane.context.get_executor());
    try {
      for (std::size_t i = lane.threads.size(); i < threadCount_; ++i)
        lane.threads.emplace_back([this, &lane] { RunLane(lane); });
    } catch (const std::system_error& e) {
      std::fprintf(stderr, "ThreadPool: cannot start a thread: %s\n", e.what());
      if (lane.threads.empty()) {
        lane.guard.reset();
        return false;
      }
    }
    lane.started.store(true, std::memory_order_release);
    return true;
  }

  // Thread body. An exception escaping a handler leaves run() without stopping the context, so the
  // thread reports it and runs on; run() returns for good once the context is stopped at exit.
  void RunLane(Lane& lane) {
    onPoolThread = true;
    for (;;) {
      try {
        lane.context.run();
        return;
      } catch (...) {
        Report(Runtime::CurrentExceptionText());
      }
    }
  }

  void Enter() {
    std::lock_guard<std::mutex> lock(idleLock_);
    ++pending_;
  }

  void Leave() {
    std::lock_guard<std::mutex> lock(idleLock_);
    if (--pending_ == 0) idle_.notify_all();
  }

  // Refuses new work, stops both contexts (queued handlers stay unrun) and joins the threads once the
  // handlers they are running return. When exit() is called on a pool thread, that thread is detached
  // instead of joined.
  static void StopAtExit() {
    Pool& pool = Instance();
    {
      std::lock_guard<std::mutex> lock(pool.startLock_);
      std::lock_guard<std::mutex> idleLock(pool.idleLock_);
      pool.stopped_.store(true, std::memory_order_release);
    }
    pool.idle_.notify_all();
    // From here Start() no longer touches the lanes, so they are read without the lock; joining under it
    // would deadlock with a running handler that asks for the other lane.
    for (Lane* lane : {&pool.workers_, &pool.io_}) {
      lane->guard.reset();
      lane->context.stop();
    }
    for (Lane* lane : {&pool.workers_, &pool.io_}) {
      for (std::thread& thread : lane->threads) {
        if (thread.get_id() == std::this_thread::get_id())
          thread.detach();
        else if (thread.joinable())
          thread.join();
      }
    }
  }

  std::mutex startLock_;         // guards starting threads, threadCount_ and setting stopped_
  std::size_t threadCount_ = 0;  // 0 until the first lane starts; then the thread count of each lane
  std::atomic<bool> stopped_{false};  // true from the exit handler on: work is refused
  Lane workers_;                 // runs QueueUserWorkItem
  Lane io_;                      // runs PostIo and the I/O completions of IoContext()

  std::mutex idleLock_;          // guards pending_; taken after startLock_ when both are held
  std::condition_variable idle_;  // notified when pending_ drops to 0 and at stop
  std::size_t pending_ = 0;      // work items and posted I/O handlers queued or running

  std::mutex hookLock_;          // guards hook_
  std::function<void(const std::string&)> hook_;  // empty: print on stderr
};

}  // namespace

bool ThreadPool::QueueUserWorkItem(WorkCallback work, std::any state) {
  return Pool::Instance().Queue(std::move(work), std::move(state));
}

boost::asio::io_context& ThreadPool::IoContext() { return Pool::Instance().Io(); }

void ThreadPool::PostIo(std::function<void()> work) { Pool::Instance().Post(std::move(work)); }

void ThreadPool::WaitForIdle() { Pool::Instance().WaitForIdle(); }

std::size_t ThreadPool::PendingCount() { return Pool::Instance().PendingCount(); }

void ThreadPool::SetUnhandledExceptionHook(std::function<void(const std::string&)> hook) {
  Pool::Instance().SetHook(std::move(hook));
}

std::size_t ThreadPool::WorkerCount() { return Pool::Instance().WorkerCount(); }

}  // namespace Runtime
