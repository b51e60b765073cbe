// The WebSocket transport: attempts, their time-out, the client's events, framed message delivery.
#include "net/CSocketWSS.h"

#include "core/Logger.h"
#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/CSocketError.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/TextUtil.h"

#include <utility>

namespace Core {

// Returns a copy of the pointer, so the client a caller works with stays alive even if another
// thread replaces `sock` meanwhile. The event handlers compare it with their own client to drop
// events of a superseded one.
std::shared_ptr<Runtime::WebSocketClient> CSocketWSS::Sock() const {
  std::lock_guard guard(sync);
  return sock;
}

bool CSocketWSS::IsConnected() const {
  if (Disposed()) return false;
  auto client = Sock();
  return client && client->GetState() == Client::State::Open;
}

bool CSocketWSS::IsReceiving() const {
  auto client = Sock();
  return IsConnected() && client && client->IsReceiving();
}

void CSocketWSS::SetIsReceiving(bool) { throw Runtime::NotSupportedException("NotSupportedException"); }

// Runs once per address: OnClose calls it again after advancing the index. Disconnect comes first,
// so later events of the previous client no longer match `sock` and are dropped.
void CSocketWSS::DoThreadConnectAsync() {
  if (Disposed()) return;
  Disconnect();
  Runtime::IPAddress ip;
  std::string addressText;
  float timeout = 0;
  bool none = false;
  {
    std::lock_guard guard(sync);
    none = !dnsAddress || dnsAddress->empty();
    // The index can stand at the list's size after OnClose has used up the addresses; the modulo
    // keeps the access in range. With 3 addresses, index 3 takes entry 0.
    if (!none) ip = (*dnsAddress)[static_cast<std::size_t>(dnsAddressIndex) % dnsAddress->size()];
    addressText = address;
    timeout = connectTimeout;
  }
  if (none) {
    LogInfo(Format("Connecting not found host from dns for {0}.", addressText));
    OnThreadConnectFailed();
    return;
  }
  // Only the part before the first comma is the URL: "a,b" gives "a". The resolved address goes to
  // the client separately.
  const std::vector<std::string> parts = Runtime::Text::Split(addressText, ',');
  std::shared_ptr<Client> client;
  try {
    client = std::make_shared<Client>(parts.empty() ? std::string() : parts[0], ip);
  } catch (...) {
    LogWarning(Runtime::CurrentExceptionText());
    OnThreadConnectFailed();
    return;
  }
  const int urlPort = client->Url().Port();
  LogInfo(Format("Connecting:{0}:{1} .", ip, urlPort));

  auto self = std::static_pointer_cast<CSocketWSS>(shared_from_this());
  std::weak_ptr<CSocketWSS> weakSelf = self;
  std::weak_ptr<Client> weakClient = client;
  // Both held weakly: the client drops its handlers after its last event, and neither keeps the other.
  auto with = [weakSelf, weakClient](auto work) {
    // Events carry different arguments (none for open, two for a message), hence the generic pack.
    // Both locks hold for the whole call; if either object is gone, the event does nothing.
    return [weakSelf, weakClient, work](auto&&... args) {
      auto transport = weakSelf.lock();
      auto current = weakClient.lock();
      if (transport && current) work(*transport, current, std::forward<decltype(args)>(args)...);
    };
  };
  Client::Handlers handlers;
  handlers.onOpen = with([](CSocketWSS& t, const std::shared_ptr<Client>& c) { t.OnOpen(c); });
  handlers.onClose = with([](CSocketWSS& t, const std::shared_ptr<Client>& c, const std::string& r) { t.OnClose(c, r); });
  handlers.onError = with([](CSocketWSS& t, const std::shared_ptr<Client>& c, const std::string& e) { t.OnError(c, e); });
  handlers.onMessage = with([](CSocketWSS& t, const std::shared_ptr<Client>& c, Client::MessageType type,
                               std::vector<std::uint8_t> bytes) { t.OnMessage(c, type, std::move(bytes)); });
  client->SetHandlers(std::move(handlers));
  client->SetFollowRedirects(true);
  client->SetWait(std::chrono::seconds(12));

  std::uint64_t attempt = 0;
  std::shared_ptr<Client> replaced;
  {
    std::lock_guard guard(sync);
    // Disposal may have happened since the check at the top. Returning here leaves the new client
    // uninstalled and its connect never begun.
    if (Disposed()) return;
    replaced = std::move(sock);
    sock = client;
    port = urlPort;
    attempt = ++connectAttempt;
    attemptSettled = false;
  }
  // A client is found here only if another thread installed one after the Disconnect above; it is
  // cancelled outside the lock.
  if (replaced) replaced->Cancel();
  // Armed before the opening begins: the open handler queues the removal behind the arming.
  if (timeout > 0)
    ThreadHelper::QueueOnMainThread([self, attempt, timeout] { self->ArmConnectTimeout(attempt, timeout); });
  client->ConnectAsync();
}

// Decides who ends the attempt: the first caller gets its number, later ones 0. If attempt 3 opens
// and then fails, OnOpen gets 3 and OnError 0. OnConnectTimeout sets the same flag.
std::uint64_t CSocketWSS::Settle(const std::shared_ptr<Client>& client) {
  std::lock_guard guard(sync);
  if (sock != client || attemptSettled) return 0;
  attemptSettled = true;
  return connectAttempt;
}

void CSocketWSS::OnOpen(const std::shared_ptr<Client>& client) {
  if (Sock() != client) {
    // Superseded while it was opening: nobody will use or close it otherwise.
    client->CloseAsync(kNormalClosure);
    return;
  }
  const std::uint64_t attempt = Settle(client);
  const bool success = client->GetState() == Client::State::Open;
  LogInfo(Format("Connected:{0} {1}.", Address(), success ? "True" : "False"));
  auto self = std::static_pointer_cast<CSocketWSS>(shared_from_this());
  if (attempt != 0 && ConnectTimeout() > 0)
    ThreadHelper::QueueOnMainThread([self, attempt] { self->RemoveConnectTimeout(attempt); });
  if (CallBack<bool> callBack = TakeConnectCallBack())
    ThreadHelper::QueueOnMainThread([self, callBack, success] { self->CallConnected(callBack, success); });
}

// A close moves on to the next address, and only the last one reports the reason. With 2 addresses
// from index 0, the first close makes it 1 and connects again; the second makes it 2 and ends in
// OnSocketError.
void CSocketWSS::OnClose(const std::shared_ptr<Client>& client, const std::string& reason) {
  if (Sock() != client) return;
  LogInfo(reason);
  Settle(client);
  bool next = false;
  {
    std::lock_guard guard(sync);
    if (dnsAddress) next = ++dnsAddressIndex < static_cast<int>(dnsAddress->size());
  }
  // Outside the lock, because DoThreadConnectAsync takes `sync` itself.
  if (next)
    DoThreadConnectAsync();
  else
    OnSocketError(reason);
}

// Unlike a close, an error tries no further address. Settling first keeps a time-out that fires
// later from reporting the same attempt again.
void CSocketWSS::OnError(const std::shared_ptr<Client>& client, const std::string& text) {
  if (Sock() != client) return;
  Settle(client);
  OnSocketError(text);
}

void CSocketWSS::OnMessage(const std::shared_ptr<Client>& client, Client::MessageType type,
                           std::vector<std::uint8_t> bytes) {
  if (Sock() != client) return;
  auto self = std::static_pointer_cast<CSocketWSS>(shared_from_this());
  ThreadHelper::QueueOnMainThread([self, type, bytes = std::move(bytes)] { self->DeliverMessage(type, bytes); });
}

void CSocketWSS::DeliverMessage(Client::MessageType type, const std::vector<std::uint8_t>& bytes) {
  if (Disposed()) return;
  if (type != Client::MessageType::Binary) {
    CallErrored(kProtocolNotSupported);
    return;
  }
  // The frame stream is touched only here, on the main thread.
  stream.SetLength(0);
  stream.Write(bytes);
  stream.SetPosition(0);
  bool framed = false;
  try {
    const int length = stream.ReadRawVarint32();
    // The message must be exactly one frame. Bytes 03 61 62 63 give length 3 and 4 - 1 = 3 left,
    // so it is framed; a first byte of 02 leaves one byte over and is refused. A lone 00 is a
    // valid empty frame, while an empty message reads as malformed, -1.
    framed = length >= 0 && static_cast<std::int64_t>(length) == stream.Length() - stream.Position();
  } catch (...) {
    framed = false;  // the header itself runs past the message
  }
  if (framed)
    CallRecived();
  else
    CallErrored(kMessageSize);
}

void CSocketWSS::Send(ByteArray buf, int offset, int size) {
  const int length = buf ? static_cast<int>(buf->size()) : 0;
  if (offset < 0 || offset > length) throw Runtime::ArgumentOutOfRangeException("offset");
  // Compared by subtraction, since offset + size could overflow. With 10 bytes and offset 8, size
  // 2 passes and 3 throws. A null buffer counts as length 0, so only 0, 0 passes.
  if (size < 0 || size > length - offset) throw Runtime::ArgumentOutOfRangeException("size");
  std::shared_ptr<Client> client = IsConnected() ? Sock() : nullptr;
  if (!client) {
    CallErrored(CSocketErrorText(CSocketError::NotConnected));
    return;
  }
  // The range goes out as given; no length prefix is added here.
  client->SendAsync(std::move(buf), static_cast<std::size_t>(offset), static_cast<std::size_t>(size));
}

void CSocketWSS::Disconnect() {
  if (!Sock()) return;
  const std::string addressText = Address();
  if (!addressText.empty()) LogInfo(Format("Disconnect:{0} .", addressText));
  std::lock_guard guard(sync);
  std::shared_ptr<Client> client = std::move(sock);
  // Cleared before the close, so the events that follow it fail the comparison with Sock() and a
  // deliberate disconnect is not reported as an error.
  sock = nullptr;
  if (!client) return;
  // Only the client's own queues run here: its events come later on its strand, never under this lock.
  if (client->GetState() == Client::State::Open)
    client->CloseAsync(kNormalClosure);
  else
    client->Cancel();
}

void CSocketWSS::ArmConnectTimeout(std::uint64_t attempt, float seconds) {
  // This runs from the main-thread queue, so disposal can come first; arming then would leave a
  // timer for a dead connection.
  if (Disposed()) {
    timeoutTimer.Clear();
    return;
  }
  auto self = std::static_pointer_cast<CSocketWSS>(shared_from_this());
  // Bound weakly, so it never keeps the connection.
  timeoutTimer.Arm(attempt, seconds, CallBack0(self, &CSocketWSS::OnConnectTimeout));
}

void CSocketWSS::RemoveConnectTimeout(std::uint64_t attempt) { timeoutTimer.Remove(attempt); }

void CSocketWSS::OnConnectTimeout() {
  const std::uint64_t attempt = timeoutTimer.Fired();
  if (IsConnected()) return;
  {
    std::lock_guard guard(sync);
    // A timer left from an earlier attempt changes nothing: if attempt 4 fires while 5 is current,
    // the numbers differ. The lock ends before OnSocketError, whose disconnect takes `sync` again.
    if (Disposed() || attempt != connectAttempt || attemptSettled) return;
    attemptSettled = true;
  }
  // The error path disconnects, which cancels the client still opening.
  OnSocketError(CSocketErrorText(CSocketError::NotConnected));
}

void CSocketWSS::Dispose() {
  if (Disposed()) return;
  CSocket::Dispose();
  // Needs a shared_ptr that still owns the object, so Dispose cannot be called from the
  // destructor. The captured pointer keeps the object until the main thread, the only one to touch
  // the timer, has cleared it.
  auto self = std::static_pointer_cast<CSocketWSS>(shared_from_this());
  ThreadHelper::QueueOnMainThread([self] { self->timeoutTimer.Clear(); });
}

}  // namespace Core
