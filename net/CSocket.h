// The abstract connection: address list and resolution, reconnect rule, connect result, errors, disposal.
#pragma once

#include "core/CallBack.h"
#include "net/CSocketStream.h"
#include "net/CSocketType.h"
#include "platform/runtime/IPAddress.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Core {

// A connection is made by CreateSocket and owned through std::shared_ptr; its owner disposes it. Every
// completion and every piece of work queued for it holds a reference (or a weak link checked before use),
// so the object outlives whatever is under way. Every operation may be called from any thread.
//
// Threads: the connect result and the errors of an established connection reach their callbacks on the
// main thread (ThreadHelper::QueueOnMainThread); received frames reach OnThreadSocketRecived on the
// I/O-completion thread that read them. After Dispose nothing is called back (a callback already running
// on another thread finishes).
//
// Lock: `sync` guards the fields marked (sync). It is never held while a callback, the resolver, the
// main-thread queue or the log console runs (the console runs listeners inline on the main thread).
//
// Every log line begins with the class name (CSocketTCP, ...) and goes to the engine's log console.
class CSocket : public std::enable_shared_from_this<CSocket> {
 public:
  // Bytes handed to Send: shared with the send until it has completed, so the caller must leave them
  // unchanged until then; no copy is made.
  using ByteArray = std::shared_ptr<const std::vector<std::uint8_t>>;
  using ErroredCallBack = CallBack<std::shared_ptr<CSocket>, std::string>;
  using RecivedCallBack = CallBack<CSocketStream&>;

  // A new connection of the kind, made by CSocketFactory (which knows the transports; the base does not).
  // Throws Runtime::NotImplementedException for a kind this build has no transport for.
  static std::shared_ptr<CSocket> CreateSocket(Core::CSocketType type);

  virtual ~CSocket();
  CSocket(const CSocket&) = delete;
  CSocket& operator=(const CSocket&) = delete;

  // Starts connecting to `address`, a comma-separated list of IP literals, host names and WebSocket URIs
  // (whose host is taken), each tried in turn on `port`. `callBack` later receives true once connected
  // or false once every address failed, on the main thread, once. `timeout` > 0 arms a time-out of that
  // many seconds per address. While a connect with a callback is pending, a new Connect is refused (an
  // error line; its callback is never called). The same `address` again after an error reconnects to
  // the next address without resolving. An empty address stands for a missing one: a warning and false.
  // Does nothing once disposed.
  void Connect(const std::string& address, int port, CallBack<bool> callBack, float timeout);

  // Sends buf[offset, offset + size) as it is (callers frame their own messages). Not connected: the
  // errored callback gets "NotConnected" at once on this thread and nothing is sent. A range outside
  // the array throws Runtime::ArgumentOutOfRangeException.
  virtual void Send(ByteArray buf, int offset, int size) = 0;
  void Send(ByteArray buf);
  // Copies the bytes into a new array first.
  void Send(std::span<const std::uint8_t> bytes);

  // Empty here; a transport with a clock of its own advances it. The owner may call it every frame.
  virtual void Update();
  // Closes the current system socket (on the thread pool); keeps the callbacks, a pending connect, the
  // address list and its index.
  virtual void Disconnect() = 0;
  // The first call clears the three callbacks, marks the connection disposed, disconnects and drops the
  // address list; later calls do nothing.
  virtual void Dispose();

  // The address in use (index modulo count of the resolved list), or none.
  std::optional<Runtime::IPAddress> GetRemoteIPAddress() const;

  std::string Address() const;   // the list given to the last Connect that resolved it
  int Port() const;
  float ConnectTimeout() const;  // seconds; > 0: every attempt arms a time-out
  bool Disposed() const { return disposed.load(); }
  virtual bool IsConnected() const = 0;
  virtual Core::CSocketType CSocketType() const = 0;
  // A message is partly received.
  virtual bool IsReceiving() const = 0;
  // Framework use only; transports that derive the flag throw Runtime::NotSupportedException.
  virtual void SetIsReceiving(bool value) = 0;

  // The error callback: (this connection, "SocketError" or "NotConnected"); see the thread rules above.
  ErroredCallBack OnThreadSocketErrored() const;
  void SetOnThreadSocketErrored(ErroredCallBack callBack);
  // The received-frame callback: the frame stream, lent for the call only (reused for the next frame as
  // soon as the callback returns), positioned where the payload begins and ending where it ends.
  RecivedCallBack OnThreadSocketRecived() const;
  void SetOnThreadSocketRecived(RecivedCallBack callBack);

  // The name every log line of this connection begins with.
  virtual const char* ClassName() const = 0;

 protected:
  CSocket();

  // One connect attempt to the current address.
  virtual void DoThreadConnectAsync() = 0;
  // The connect has finally failed: warning, disconnect, drop the address list, and the pending connect
  // callback gets false on the main thread.
  virtual void OnThreadConnectFailed();
  // An established connection failed: warning, disconnect and move to the next address, then on the main
  // thread the pending connect callback gets false, or else the errored callback "SocketError".
  virtual void OnSocketError(const std::string& err);

  // Disconnects and advances the address index; past the last address the list is dropped.
  void OnThreadSocketDisconnect();
  // The connect succeeded: the "Connected" line, then the pending connect callback gets true, on the
  // calling thread.
  void OnThreadConnectSuccess();
  // Takes (reads and clears) the pending connect callback.
  CallBack<bool> TakeConnectCallBack();
  // Calls the errored callback, if set and not disposed, on this thread; a failure goes to the log.
  void CallErrored(const std::string& err);
  // Calls the received callback with `stream`, if set and not disposed; a failure goes to
  // Logger::LogException and reading goes on.
  void CallRecived();
  // Calls `callBack` with `value` unless disposed; a failure goes to Logger::LogException.
  void CallConnected(const CallBack<bool>& callBack, bool value);

  // The current address's text, or empty.
  std::string RemoteAddressText() const;
  // Log lines to the engine's console; the class name and a space are put in front.
  void LogInfo(const std::string& text) const;
  void LogWarning(const std::string& text) const;
  void LogError(const std::string& text) const;

  mutable std::mutex sync;  // guards the fields marked (sync)
  // The frame stream, initial capacity 4,096: each received frame is handed over in it; transports that
  // read into it use it as their receive buffer. Touched only by the receiving transport.
  CSocketStream stream{4096};
  std::string address;                                              // (sync) empty; see Address()
  int port = 0;                                                     // (sync) 0
  float connectTimeout = 0;                                         // (sync) 0 s
  std::shared_ptr<const std::vector<Runtime::IPAddress>> dnsAddress;  // (sync) null; resolved addresses
  int dnsAddressIndex = 0;                                          // (sync) 0; used modulo the count

 private:
  struct ResolveContext;
  void OnPartResolved(const std::shared_ptr<ResolveContext>& context,
                      const std::shared_ptr<const std::vector<Runtime::IPAddress>>& addresses);

  std::atomic<bool> disposed{false};            // false; true from the first Dispose on
  std::uint64_t resolveGeneration = 0;          // (sync) 0; advanced by every resolving Connect
  CallBack<bool> onThreadSocketConnected;       // (sync) empty; the pending connect callback
  ErroredCallBack onThreadSocketErrored;        // (sync) empty
  RecivedCallBack onThreadSocketRecived;        // (sync) empty
};

}  // namespace Core
