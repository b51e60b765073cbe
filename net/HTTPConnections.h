// The HTTP client's connection pool: per origin, a few keep-alive connections and a list of waiting requests.
#pragma once

#include "core/CallBack.h"
#include "net/CSocket.h"
#include "net/HTTPConnectionInfomation.h"
#include "platform/runtime/Uri.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Core {

// Static and thread-safe. An origin is scheme, host and port ("https://example.com:443"): the http and
// https origins of one host are separate. Each origin has MAX_CONNECTION_PRE_DOMAIN slots; a request that
// finds none free waits, and a connection given back goes straight to the newest waiting request.
//
// Locks: `connectionsLock` guards the origin map and is released before a slot or waiting-list lock is
// taken; no lock of the pool is held while a request's callback runs or a request is written.
//
// Threads: PreConnection runs on the caller's thread. An idle connection found from the main thread is
// handed over on a thread-pool thread (a request is never written on the main thread), from any other
// thread at once. A new connection reaches its request on the thread that finished its connect (and TLS
// handshake), or that saw it fail (the main thread when the 10-second time-out fired). A returned
// connection reaches a waiting request on the thread that gave it back.
class HTTPConnections {
 public:
  // Connections per origin: min(4, max(2, processor count)), set once at start-up. Also the default
  // retry budget of a request.
  static int MAX_CONNECTION_PRE_DOMAIN;
  static constexpr float kConnectTimeout = 10;  // seconds per address

  // Framework internal. True when a connection was assigned to `callBack` (an idle one, or a new one
  // being connected); false when the callback was queued. The callback later receives a connected
  // CSocketHTTP marked in use, or null when making a new connection failed.
  static bool PreConnection(const Runtime::Uri& uri, CallBack<std::shared_ptr<CSocket>> callBack);
  // Framework internal. Gives a connection back after a request: to the newest waiting request of the
  // origin, else it stays idle in its slot. With null: the newest waiting request tries again. When the
  // pool was freed meanwhile the connection is disposed.
  static void PutConnection(const Runtime::Uri& uri, std::shared_ptr<CSocket> socket);
  // Empties the pool and disposes every pooled connection. Requests still waiting or in progress are not
  // called back: callers free the pool once their requests have ended. The next request starts afresh.
  static void FreeAllConnections();

  // "scheme://host:port" of the URI (the host in its DNS-safe form).
  static std::string OriginKey(const Runtime::Uri& uri);

  // Tests: frees the pool and sets MAX_CONNECTION_PRE_DOMAIN again from the processor count. Only while
  // no request runs.
  static void ResetForTests();

 private:
  static int ComputeMaxConnections();
  static std::shared_ptr<HTTPConnectionInfomation> Find(const std::string& key, bool create);
  // The shared error callback of idle connections: any error disposes the connection.
  static void OnIdleSocketError(std::shared_ptr<CSocket> socket, std::string err);

  static std::mutex connectionsLock;  // guards `connections`
  static std::unordered_map<std::string, std::shared_ptr<HTTPConnectionInfomation>> connections;  // capacity 8
};

}  // namespace Core
