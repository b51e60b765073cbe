// The run time's thread pool and I/O-completion threads, on Boost.Asio.
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <string>

#include <boost/asio/io_context.hpp>

namespace Runtime {

// Threads are the run time's own: each kind starts on its first use and both are stopped and joined at
// process exit (an atexit handler). From then on new work is refused, queued work that has not started
// is dropped, and work already running is waited for, so no work item may block forever. A work item
// or I/O handler that throws is reported through the unhandled-exception hook and the thread goes on.
// All operations are thread-safe.
class ThreadPool {
 public:
  using WorkCallback = std::function<void(std::any state)>;

  // Queues `work` to run with `state` on a pool thread. Returns false only when the pool is shut down
  // or `work` is empty (nothing is queued then).
  static bool QueueUserWorkItem(WorkCallback work, std::any state = {});

  // The I/O-completion context: sockets and timers of the run time complete on its threads. The object
  // lives until the process ends, so sockets may be destroyed at any time, static destruction included.
  static boost::asio::io_context& IoContext();

  // Posts work to the I/O-completion threads; an empty `work`, or work posted after shut-down, is dropped.
  static void PostIo(std::function<void()> work);

  // Blocks until every queued work item and posted I/O handler that exists now or is queued by them has
  // finished (for tests; completions waiting on sockets or timers are not counted). Waits on a condition
  // variable. On a pool or I/O thread it would wait for itself: there it reports that on stderr and
  // returns at once.
  static void WaitForIdle();

  // Number of work items and posted I/O handlers queued or running.
  static std::size_t PendingCount();

  // Called with the text of an exception that escaped a work item or I/O handler, on the thread that ran
  // it; the default (also restored by an empty hook) prints it on stderr. An exception from the hook is
  // printed on stderr as well.
  static void SetUnhandledExceptionHook(std::function<void(const std::string&)> hook);

  // Number of threads of each kind: max(2, Environment::ProcessorCount()), fixed when the first threads
  // start.
  static std::size_t WorkerCount();
};

}  // namespace Runtime
