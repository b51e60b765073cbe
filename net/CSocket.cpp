// The connection base: Connect with its address list, resolution and reconnect rule; errors; disposal.
#include "net/CSocket.h"

#include "core/Logger.h"
#include "core/OutsideText.h"
#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/CSocketError.h"
#include "net/CSocketFactory.h"
#include "net/HttpDNS.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/TextUtil.h"
#include "platform/runtime/Uri.h"

#include <utility>

namespace Core {
namespace {

using AddressArray = std::shared_ptr<const std::vector<Runtime::IPAddress>>;

}  // namespace

// The parts of one resolving Connect; each part adds its addresses once and counts as finished.
struct CSocket::ResolveContext {
  std::uint64_t generation;                // the Connect this belongs to
  std::size_t parts;                       // number of comma-separated parts
  std::mutex lock;                         // guards the two fields below
  std::vector<Runtime::IPAddress> list;    // addresses in the order they became known
  std::size_t finished = 0;                // parts done
};

std::shared_ptr<CSocket> CSocket::CreateSocket(Core::CSocketType type) { return CSocketFactory::CreateSocket(type); }

CSocket::CSocket() = default;
CSocket::~CSocket() = default;

// The callback slot doubles as the "connect pending" flag. It is tested and filled under one lock,
// so of two simultaneous calls only one can claim it; an empty callBack leaves it free and blocks
// no later Connect.
void CSocket::Connect(const std::string& newAddress, int newPort, CallBack<bool> callBack, float timeout) {
  if (Disposed()) return;
  bool pending = false;
  {
    std::lock_guard guard(sync);
    pending = static_cast<bool>(onThreadSocketConnected);
    if (!pending) {
      connectTimeout = timeout;
      port = newPort;
      onThreadSocketConnected = std::move(callBack);
    }
  }
  if (pending) {
    LogError("OnThreadSocketConnected Assert failed!");
    return;
  }
  // Runs without the lock because a transport's Disconnect takes sync itself, and std::mutex is
  // not recursive. The address list survives this call, which the reuse test below depends on.
  Disconnect();

  if (newAddress.empty()) {
    LogWarning(Format("Address:{0} cannot be null!", newAddress));
    OnThreadConnectFailed();
    return;
  }

  bool reuse = false;
  std::uint64_t generation = 0;
  {
    std::lock_guard guard(sync);
    // The list is still held only if OnThreadSocketDisconnect left an address to try, and it has
    // already advanced the index. After a final failure the list is null, so the same text is
    // resolved afresh.
    reuse = newAddress == address && dnsAddress != nullptr;
    if (!reuse) {
      dnsAddressIndex = 0;
      address = newAddress;
      generation = ++resolveGeneration;
    }
  }
  if (reuse) {
    DoThreadConnectAsync();
    return;
  }

  const std::vector<std::string> parts = Runtime::Text::Split(newAddress, ',');
  auto context = std::make_shared<ResolveContext>();
  context->generation = generation;
  context->parts = parts.size();
  context->list.reserve(16);
  for (std::string part : parts) {
    // The prefix also covers "wss". A part that cannot be read as a URI goes on unchanged.
    if (Runtime::Text::StartsWithIgnoreCase(part, "ws")) {
      if (auto uri = Runtime::Uri::TryCreate(part)) part = uri->DnsSafeHost();
    }
    if (auto literal = Runtime::IPAddress::TryParse(part)) {
      // A literal takes the same path as a resolver's answer. If it is the last part outstanding,
      // the connect attempt starts inside this call, on the thread that called Connect.
      OnPartResolved(context, std::make_shared<const std::vector<Runtime::IPAddress>>(1, *literal));
      continue;
    }
    // Held weakly: a connection its owner has let go of is not kept for a slow resolution.
    auto self = shared_from_this();
    // The lambda holds only a plain this, which is valid because the wrapper guards it through
    // self. Capturing self in the lambda too would keep the connection alive for the whole
    // resolution.
    HttpDNS::GetHostAddresses(part, OnDNSCallBack(self, [this, context](std::string, AddressArray answer) {
                                OnPartResolved(context, answer);
                              }));
  }
}

void CSocket::OnPartResolved(const std::shared_ptr<ResolveContext>& context, const AddressArray& addresses) {
  {
    std::lock_guard guard(sync);
    // A newer Connect began (or this one was disposed): the answer belongs to nobody.
    if (context->generation != resolveGeneration || Disposed()) return;
  }
  std::vector<Runtime::IPAddress> list;
  {
    // The two locks are taken one after the other, never nested. A null answer adds no address but
    // must still be counted, or the total would never be reached and the connect would hang.
    std::lock_guard guard(context->lock);
    if (addresses) context->list.insert(context->list.end(), addresses->begin(), addresses->end());
    // Only the call that completes the count goes on, so one Connect installs one list and starts
    // one attempt.
    if (++context->finished != context->parts) return;
    list = context->list;
  }
  {
    std::lock_guard guard(sync);
    // Checked again because a newer Connect or a Dispose may have come in while sync was released.
    if (context->generation != resolveGeneration || Disposed()) return;
    dnsAddressIndex = 0;
    dnsAddress = std::make_shared<const std::vector<Runtime::IPAddress>>(std::move(list));
  }
  // With no address found the attempt logs "not found host" and ends the connect.
  DoThreadConnectAsync();
}

void CSocket::Send(ByteArray buf) {
  // The size is read in its own statement because the order in which arguments are evaluated is
  // unspecified: buf could already be moved from. A null array counts as size 0.
  const int size = buf ? static_cast<int>(buf->size()) : 0;
  Send(std::move(buf), 0, size);
}

void CSocket::Send(std::span<const std::uint8_t> bytes) {
  Send(std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()));
}

void CSocket::Update() {}

void CSocket::Dispose() {
  // The flag is set before anything else, so a completion set off by the Disconnect below already
  // finds the connection disposed and calls nobody.
  if (disposed.exchange(true)) return;
  // Moved out so whatever the callbacks hold is released without the lock.
  CallBack<bool> connected;
  ErroredCallBack errored;
  RecivedCallBack recived;
  {
    std::lock_guard guard(sync);
    connected = std::move(onThreadSocketConnected);
    errored = std::move(onThreadSocketErrored);
    recived = std::move(onThreadSocketRecived);
    // A moved-from callback is not guaranteed to be empty, so each one is cleared explicitly.
    onThreadSocketConnected = nullptr;
    onThreadSocketErrored = nullptr;
    onThreadSocketRecived = nullptr;
  }
  Disconnect();
  std::lock_guard guard(sync);
  dnsAddress = nullptr;
  dnsAddressIndex = 0;
  // The frame stream stays with the object: a receive already begun may still write into it, and the
  // last completion's reference frees it.
}

std::optional<Runtime::IPAddress> CSocket::GetRemoteIPAddress() const {
  std::lock_guard guard(sync);
  // A resolution that found nothing leaves an empty list, and the modulo below would then divide
  // by zero.
  if (!dnsAddress || dnsAddress->empty()) return std::nullopt;
  return (*dnsAddress)[static_cast<std::size_t>(dnsAddressIndex) % dnsAddress->size()];
}

std::string CSocket::Address() const {
  std::lock_guard guard(sync);
  return address;
}

int CSocket::Port() const {
  std::lock_guard guard(sync);
  return port;
}

float CSocket::ConnectTimeout() const {
  std::lock_guard guard(sync);
  return connectTimeout;
}

// Returns a copy, so the caller can run it without holding sync and a callback may itself use the
// connection.
CSocket::ErroredCallBack CSocket::OnThreadSocketErrored() const {
  std::lock_guard guard(sync);
  return onThreadSocketErrored;
}

void CSocket::SetOnThreadSocketErrored(ErroredCallBack callBack) {
  if (Disposed()) return;
  std::lock_guard guard(sync);
  onThreadSocketErrored = std::move(callBack);
}

CSocket::RecivedCallBack CSocket::OnThreadSocketRecived() const {
  std::lock_guard guard(sync);
  return onThreadSocketRecived;
}

void CSocket::SetOnThreadSocketRecived(RecivedCallBack callBack) {
  if (Disposed()) return;
  std::lock_guard guard(sync);
  onThreadSocketRecived = std::move(callBack);
}

void CSocket::OnThreadConnectFailed() {
  std::string text;
  {
    std::lock_guard guard(sync);
    text = Format("Connected failed:{0}:{1} .", QuoteOutside(address), port);
  }
  LogWarning(text);
  Disconnect();
  CallBack<bool> callBack;
  {
    std::lock_guard guard(sync);
    dnsAddressIndex = 0;
    dnsAddress = nullptr;
  }
  // Taken last, so the slot is free by the time the callback runs and it may call Connect again.
  // CSocketHTTP takes the callback before calling this method and reports the failure itself;
  // nothing is left to queue then.
  callBack = TakeConnectCallBack();
  if (!callBack) return;
  auto self = shared_from_this();
  // The strong reference keeps the connection alive until the main thread gets to it;
  // CallConnected drops the result if Dispose came first.
  ThreadHelper::QueueOnMainThread([self, callBack] { self->CallConnected(callBack, false); });
}

void CSocket::OnSocketError(const std::string& err) {
  std::string text;
  {
    std::lock_guard guard(sync);
    text = Format("OnThreadSocketError {0}:{1} Err:{2}", QuoteOutside(address), port, QuoteOutside(err));
  }
  LogWarning(text);
  OnThreadSocketDisconnect();
  auto self = shared_from_this();
  ThreadHelper::QueueOnMainThread([self] {
    // The choice is made when the queued work runs, not when the error occurs. Until then a
    // pending callback keeps its slot, so a Connect made meanwhile is refused.
    if (CallBack<bool> callBack = self->TakeConnectCallBack())
      self->CallConnected(callBack, false);
    else
      self->CallErrored(CSocketErrorText(CSocketError::SocketError));
  });
}

void CSocket::OnThreadSocketDisconnect() {
  Disconnect();
  std::lock_guard guard(sync);
  if (!dnsAddress) return;
  // With two addresses, the first error moves the index from 0 to 1 and the next Connect to the
  // same text tries the second address. Another error makes it 2, so the list is dropped and the
  // Connect after that resolves again.
  if (++dnsAddressIndex >= static_cast<int>(dnsAddress->size())) {
    dnsAddressIndex = 0;
    dnsAddress = nullptr;
  }
}

void CSocket::OnThreadConnectSuccess() {
  if (Disposed()) return;
  const std::string remote = RemoteAddressText();
  const int currentPort = Port();
  LogInfo(remote.empty() ? Format("Connected: ???.???.???.???:{0} .", currentPort)
                         : Format("Connected:{0}:{1} .", remote, currentPort));
  if (CallBack<bool> callBack = TakeConnectCallBack()) CallConnected(callBack, true);
}

// Reading and clearing under one lock means that when success, failure and error paths race, just
// one of them gets the callback.
CallBack<bool> CSocket::TakeConnectCallBack() {
  std::lock_guard guard(sync);
  CallBack<bool> taken = std::move(onThreadSocketConnected);
  onThreadSocketConnected = nullptr;
  return taken;
}

void CSocket::CallErrored(const std::string& err) {
  if (Disposed()) return;
  ErroredCallBack callBack = OnThreadSocketErrored();
  if (!callBack) return;
  // An exception from the callback must not escape into the main-thread queue or the transport
  // code that called this.
  try {
    callBack(shared_from_this(), err);
  } catch (...) {
    Logger::LogCurrentException();
  }
}

void CSocket::CallRecived() {
  if (Disposed()) return;
  RecivedCallBack callBack = OnThreadSocketRecived();
  if (!callBack) return;
  try {
    callBack(stream);
  } catch (...) {
    Logger::LogCurrentException();
  }
}

// Gets the callback as an argument because its callers have already taken it out of the slot.
void CSocket::CallConnected(const CallBack<bool>& callBack, bool value) {
  if (Disposed() || !callBack) return;
  try {
    callBack(value);
  } catch (...) {
    Logger::LogCurrentException();
  }
}

std::string CSocket::RemoteAddressText() const {
  auto remote = GetRemoteIPAddress();
  return remote ? remote->ToString() : std::string();
}

void CSocket::LogInfo(const std::string& text) const { Engine::LogConsole::Log(std::string(ClassName()) + " " + text); }

void CSocket::LogWarning(const std::string& text) const {
  Engine::LogConsole::LogWarning(std::string(ClassName()) + " " + text);
}

void CSocket::LogError(const std::string& text) const {
  Engine::LogConsole::LogError(std::string(ClassName()) + " " + text);
}

}  // namespace Core
