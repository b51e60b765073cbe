// The resolver's one-second cache.
#include "net/HttpDNSCache.h"

#include <chrono>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace Core {
namespace {

struct ExpireCache {
  std::int64_t exprieTime = 0;         // ms on the cache's clock up to which the entry is valid
  HttpDNSCache::AddressArray address;  // the result, possibly empty; never null
};

struct CacheState {
  std::mutex lock;                                          // guards both fields
  std::unordered_map<std::string, ExpireCache> allIPAddresss;  // resolved hosts; reserved for 4
  std::function<std::int64_t()> clock;                      // empty: the monotonic clock

  CacheState() { allIPAddresss.reserve(4); }
};

CacheState& State() {
  static CacheState* state = new CacheState();  // pool threads may use it during static destruction
  return *state;
}

std::int64_t Now(CacheState& state) {
  if (state.clock) return state.clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

HttpDNSCache::AddressArray HttpDNSCache::Get(const std::string& host) {
  CacheState& state = State();
  std::lock_guard guard(state.lock);
  auto entry = state.allIPAddresss.find(host);
  if (entry == state.allIPAddresss.end()) return nullptr;
  if (entry->second.exprieTime >= Now(state)) return entry->second.address;
  state.allIPAddresss.erase(entry);
  return nullptr;
}

void HttpDNSCache::Set(const std::string& host, AddressArray address) {
  CacheState& state = State();
  std::lock_guard guard(state.lock);
  if (!address) {
    state.allIPAddresss.erase(host);
    return;
  }
  state.allIPAddresss[host] = ExpireCache{Now(state) + kLifetimeMs, std::move(address)};
}

std::int64_t HttpDNSCache::NowMillis() {
  CacheState& state = State();
  std::lock_guard guard(state.lock);
  return Now(state);
}

void HttpDNSCache::ResetForTests() {
  CacheState& state = State();
  std::lock_guard guard(state.lock);
  state.allIPAddresss.clear();
}

void HttpDNSCache::SetClockForTests(std::function<std::int64_t()> clock) {
  CacheState& state = State();
  std::lock_guard guard(state.lock);
  state.clock = std::move(clock);
}

}  // namespace Core
