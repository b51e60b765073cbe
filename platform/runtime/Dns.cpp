// Name resolution through getaddrinfo, behind a replaceable lookup.
#include "platform/runtime/Dns.h"

#include "platform/runtime/SocketException.h"
#include "platform/runtime/ThreadPool.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <utility>

namespace Runtime {
namespace {

struct LookupState {
  std::mutex lock;     // guards `lookup`
  Dns::Lookup lookup;  // empty: the system's
};

LookupState& State() {
  static LookupState* state = new LookupState();  // pool threads may resolve during static destruction
  return *state;
}

SocketError FromGaiError(int error) {
  switch (error) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
      return SocketError::HostNotFound;
    case EAI_AGAIN: return SocketError::TryAgain;
    case EAI_FAIL: return SocketError::NoRecovery;
    case EAI_FAMILY: return SocketError::AddressFamilyNotSupported;
    case EAI_MEMORY: return SocketError::NoBufferSpaceAvailable;
    case EAI_SYSTEM: return FromErrno(errno);
    default: return SocketError::SocketError;
  }
}

std::vector<IPAddress> SystemLookup(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;  // one entry per address instead of one per socket type
  addrinfo* list = nullptr;
  const int result = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
  if (result != 0) throw SocketException(FromGaiError(result), std::string(SocketErrorName(FromGaiError(result))) + ": " + ::gai_strerror(result));
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(list, ::freeaddrinfo);
  std::vector<IPAddress> addresses;
  for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next) {
    IPAddress address;
    if (entry->ai_family == AF_INET) {
      const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
      address = IPAddress(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&in->sin_addr), 4));
    } else if (entry->ai_family == AF_INET6) {
      const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry->ai_addr);
      address = IPAddress(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(&in6->sin6_addr), 16),
                          in6->sin6_scope_id);
    } else {
      continue;
    }
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
  }
  return addresses;
}

}  // namespace

std::vector<IPAddress> Dns::GetHostAddresses(const std::string& host) {
  if (auto literal = IPAddress::TryParse(host)) return {*literal};
  if (host.empty()) throw SocketException(SocketError::HostNotFound);
  Lookup lookup;
  {
    std::lock_guard guard(State().lock);
    lookup = State().lookup;
  }
  return lookup ? lookup(host) : SystemLookup(host);
}

bool Dns::BeginGetHostAddresses(const std::string& host, Completion done) {
  if (!done) return false;
  return ThreadPool::QueueUserWorkItem([host, done](std::any) {
    std::vector<IPAddress> addresses;
    std::exception_ptr error;
    try {
      addresses = GetHostAddresses(host);
    } catch (...) {
      error = std::current_exception();
    }
    done(std::move(addresses), error);
  });
}

void Dns::SetLookupForTests(Lookup lookup) {
  std::lock_guard guard(State().lock);
  State().lookup = std::move(lookup);
}

}  // namespace Runtime
