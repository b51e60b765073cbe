// Host resolution: shared lookups per host, the system resolver, the fallback, the cache.
#include "net/HttpDNS.h"

#include "net/HttpDNSCache.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/Dns.h"
#include "platform/runtime/ExceptionText.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace Core {
namespace {

struct DnsState {
  std::mutex callBacksLock;                                            // guards allCallBacks
  std::unordered_map<std::string, std::vector<OnDNSCallBack>> allCallBacks;  // hosts being resolved
  std::mutex handlerLock;                                              // guards handler
  std::shared_ptr<HttpDNSHandler> handler;                             // null: no fallback

  DnsState() { allCallBacks.reserve(4); }
};

DnsState& State() {
  static DnsState* state = new DnsState();  // pool threads may finish a lookup during static destruction
  return *state;
}

std::string TextOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (...) {
    return Runtime::CurrentExceptionText();
  }
}

void Call(const OnDNSCallBack& callBack, const std::string& host, const HttpDNS::AddressArray& addresses) {
  try {
    callBack(host, addresses);
  } catch (...) {
    Engine::LogConsole::LogError("HttpDNS " + Runtime::CurrentExceptionText());
  }
}

}  // namespace

void HttpDNS::GetHostAddresses(const std::string& hostNameOrAddress, OnDNSCallBack callBack) {
  if (AddressArray cached = HttpDNSCache::Get(hostNameOrAddress)) {
    Call(callBack, hostNameOrAddress, cached);
    return;
  }
  DnsState& state = State();
  {
    std::lock_guard guard(state.callBacksLock);
    auto waiting = state.allCallBacks.find(hostNameOrAddress);
    if (waiting != state.allCallBacks.end()) {
      waiting->second.push_back(std::move(callBack));
      return;
    }
    std::vector<OnDNSCallBack> list;
    list.reserve(2);
    list.push_back(std::move(callBack));
    state.allCallBacks.emplace(hostNameOrAddress, std::move(list));
  }
  const std::string host = hostNameOrAddress;
  const bool started = Runtime::Dns::BeginGetHostAddresses(
      host, [host](std::vector<Runtime::IPAddress> addresses, std::exception_ptr error) {
        OnSystemResolved(host, std::move(addresses), error);
      });
  // Only at process exit: the waiting callbacks are told that nothing was found.
  if (!started) OnResolveCompleted(host, nullptr);
}

void HttpDNS::OnSystemResolved(const std::string& host, std::vector<Runtime::IPAddress> addresses,
                               std::exception_ptr error) {
  AddressArray result;
  if (error)
    Engine::LogConsole::Log("HttpDNS " + TextOf(error));
  else
    result = std::make_shared<const std::vector<Runtime::IPAddress>>(std::move(addresses));

  std::shared_ptr<HttpDNSHandler> handler = Handler();
  if (!handler || (result && !result->empty())) {
    OnResolveCompleted(host, result);
    return;
  }
  // The fallback must answer once; a second answer, or one after it failed, is dropped so it can never
  // finish a later resolution of the same host.
  auto answered = std::make_shared<std::atomic<bool>>(false);
  try {
    handler->ResolveIPAddress(host, CallBack<HttpDNSHandler::AddressList>(
                                        [host, result, answered](HttpDNSHandler::AddressList list) {
                                          if (answered->exchange(true)) return;
                                          OnResolveCompleted(host, list ? list : result);
                                        }));
  } catch (...) {
    Engine::LogConsole::LogError("HttpDNS " + Runtime::CurrentExceptionText());
    if (!answered->exchange(true)) OnResolveCompleted(host, result);
  }
}

void HttpDNS::OnResolveCompleted(const std::string& host, AddressArray addresses) {
  // The cache first, then the waiting list: a request arriving in between finds the cache.
  if (addresses) HttpDNSCache::Set(host, addresses);
  std::vector<OnDNSCallBack> waiting;
  {
    DnsState& state = State();
    std::lock_guard guard(state.callBacksLock);
    auto entry = state.allCallBacks.find(host);
    if (entry != state.allCallBacks.end()) {
      waiting = std::move(entry->second);
      state.allCallBacks.erase(entry);
    }
  }
  // Outside the lock: a callback that resolves again must not wait on it.
  for (const OnDNSCallBack& callBack : waiting) Call(callBack, host, addresses);
}

std::shared_ptr<HttpDNSHandler> HttpDNS::Handler() {
  DnsState& state = State();
  std::lock_guard guard(state.handlerLock);
  return state.handler;
}

void HttpDNS::SetHandler(std::shared_ptr<HttpDNSHandler> handler) {
  DnsState& state = State();
  std::lock_guard guard(state.handlerLock);
  state.handler = std::move(handler);
}

void HttpDNS::ResetForTests() {
  DnsState& state = State();
  {
    std::lock_guard guard(state.callBacksLock);
    state.allCallBacks.clear();
  }
  SetHandler(nullptr);
  HttpDNSCache::ResetForTests();
}

}  // namespace Core
