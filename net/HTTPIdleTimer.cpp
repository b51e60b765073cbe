// The idle time-out: one steady timer per watch, re-armed from the last touch only when it fires.
#include "net/HTTPIdleTimer.h"

#include "platform/runtime/ThreadPool.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <utility>

#include <boost/asio/steady_timer.hpp>

namespace Core {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t NowTicks() { return Clock::now().time_since_epoch().count(); }

}  // namespace

// Touches only store the time; the timer is armed for the deadline seen when it was last armed and, when it
// fires early (a touch came meanwhile), is armed again for the new deadline. So a busy transfer costs no
// timer operation per read, only one per time-out period.
struct HTTPIdleTimer::State : std::enable_shared_from_this<State> {
  std::mutex lock;                    // guards everything below but `last`
  boost::asio::steady_timer timer{Runtime::ThreadPool::IoContext()};
  std::atomic<std::int64_t> last{0};  // 0; ticks of the monotonic clock at the last start or touch
  Clock::duration period{};           // zero; the time-out of the running watch
  std::function<void()> expired;      // empty while nothing is watched
  std::uint64_t generation = 0;       // 0; advanced by every Start, Stop and re-arm, so stale waits stop

  // Arms the timer for the current deadline. `lock` held.
  void Arm() {
    const std::uint64_t armed = ++generation;
    timer.expires_at(Clock::time_point(Clock::duration(last.load())) + period);
    timer.async_wait([self = shared_from_this(), armed](const boost::system::error_code& error) {
      if (!error) self->Fired(armed);
    });
  }

  void Fired(std::uint64_t armed) {
    std::function<void()> due;
    {
      std::lock_guard guard(lock);
      if (armed != generation || !expired) return;
      if (Clock::now() < Clock::time_point(Clock::duration(last.load())) + period) {
        Arm();
        return;
      }
      due = std::exchange(expired, nullptr);
      ++generation;
    }
    due();
  }
};

HTTPIdleTimer::HTTPIdleTimer() : state(std::make_shared<State>()) {}

HTTPIdleTimer::~HTTPIdleTimer() { Stop(); }

void HTTPIdleTimer::Start(double seconds, std::function<void()> expired) {
  std::function<void()> dropped;
  std::lock_guard guard(state->lock);
  state->last.store(NowTicks());
  if (seconds <= 0 || !expired) {
    dropped = std::exchange(state->expired, nullptr);
    ++state->generation;
    state->timer.cancel();
    return;
  }
  dropped = std::exchange(state->expired, std::move(expired));
  state->period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  state->Arm();
}

void HTTPIdleTimer::Touch() { state->last.store(NowTicks(), std::memory_order_relaxed); }

void HTTPIdleTimer::SetSeconds(double seconds) {
  std::function<void()> dropped;
  std::lock_guard guard(state->lock);
  if (!state->expired) return;
  if (seconds <= 0) {
    dropped = std::exchange(state->expired, nullptr);
    ++state->generation;
    state->timer.cancel();
    return;
  }
  state->period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  state->Arm();
}

void HTTPIdleTimer::Stop() {
  std::function<void()> dropped;
  {
    std::lock_guard guard(state->lock);
    dropped = std::exchange(state->expired, nullptr);
    ++state->generation;
    state->timer.cancel();
  }
  // `dropped` goes here, outside the lock: what it holds may own this timer.
}

}  // namespace Core
