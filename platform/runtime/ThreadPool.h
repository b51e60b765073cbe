// The run time's thread pool and I/O-completion threads, on Boost.Asio.
#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <string>

#include <boost/asio/io_context.hpp>

namespace Runtime {

// Threads are the run time's own, started on first use and stopped at process exit. A work item that
// throws is reported on stderr (through the unhandled-exception hook) and the pool goes on.
class ThreadPool {
 public:
  using WorkCallback = std::function<void(std::any state)>;

  // Queues `work` to run with `state` on a pool thread. Returns false only when the pool is shut down.
  static bool QueueUserWorkItem(WorkCallback work, std::any state = {});

  // The I/O-completion context: sockets and timers of the run time complete on its threads.
  static boost::asio::io_context& IoContext();

  // Posts work to the I/O-completion threads.
  static void PostIo(std::function<void()> work);

  // Blocks until every queued work item and posted I/O handler that exists now or is queued by them has
  // finished (for tests; completions waiting on sockets or timers are not counted).
  static void WaitForIdle();

  // Number of work items and posted I/O handlers queued or running.
  static std::size_t PendingCount();

  // Called with the text of an exception that escaped a work item; the default prints it on stderr.
  static void SetUnhandledExceptionHook(std::function<void(const std::string&)> hook);

  // Number of threads of each kind (the processor count, at least 2).
  static std::size_t WorkerCount();
};

}  // namespace Runtime
