// The connection pool: slot scan, new connections, hand-over to waiting requests, freeing.
#include "net/HTTPConnections.h"

#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "net/CSocketHTTP.h"
#include "platform/engine/LogConsole.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/ExceptionText.h"

#include <algorithm>
#include <utility>

namespace Core {

int HTTPConnections::MAX_CONNECTION_PRE_DOMAIN = HTTPConnections::ComputeMaxConnections();
std::mutex HTTPConnections::connectionsLock;
std::unordered_map<std::string, std::shared_ptr<HTTPConnectionInfomation>> HTTPConnections::connections(8);

int HTTPConnections::ComputeMaxConnections() {
  return std::min(4, std::max(2, Runtime::Environment::ProcessorCount()));
}

std::string HTTPConnections::OriginKey(const Runtime::Uri& uri) {
  return Format("{0}://{1}:{2}", uri.Scheme(), uri.DnsSafeHost(), uri.Port());
}

std::shared_ptr<HTTPConnectionInfomation> HTTPConnections::Find(const std::string& key, bool create) {
  std::lock_guard guard(connectionsLock);
  auto entry = connections.find(key);
  if (entry != connections.end()) return entry->second;
  if (!create) return nullptr;
  auto made = std::make_shared<HTTPConnectionInfomation>(MAX_CONNECTION_PRE_DOMAIN);
  connections.emplace(key, made);
  return made;
}

bool HTTPConnections::PreConnection(const Runtime::Uri& uri, CallBack<std::shared_ptr<CSocket>> callBack) {
  std::shared_ptr<HTTPConnectionInfomation> info = Find(OriginKey(uri), true);

  std::shared_ptr<CSocket> idle;
  std::shared_ptr<CSocketHTTP> made;
  std::shared_ptr<CSocket> replaced;
  {
    std::lock_guard guard(info->socketsLock);
    for (auto& slot : info->Sockets) {
      if (slot && !slot->Disposed() && slot->IsConnected() && !slot->IsReceiving()) {
        slot->SetIsReceiving(true);
        idle = slot;
        break;
      }
      if (!slot || slot->Disposed() || (!slot->IsConnected() && !slot->IsReceiving())) {
        replaced = std::exchange(slot, nullptr);
        made = std::static_pointer_cast<CSocketHTTP>(CSocket::CreateSocket(CSocketType::SOCKET_HTTP));
        made->SetSecure(uri.Scheme() == "https");
        made->SetIsReceiving(true);
        slot = made;
        break;
      }
    }
  }
  if (replaced) replaced->Dispose();

  if (idle) {
    if (ThreadHelper::IsMainThread()) {
      // Never written on the main thread: the request goes to the thread pool with its connection.
      ThreadHelper::QueueOnThreadPool([callBack, idle](std::any) {
        try {
          callBack(idle);
        } catch (...) {
          Engine::LogConsole::Log(Runtime::CurrentExceptionText());
        }
      });
    } else {
      callBack(idle);
    }
    return true;
  }

  if (made) {
    // Started after the slot lock is released: a connect that fails at once (a cached empty resolution)
    // calls back on this thread, and that callback may come back into the pool.
    // Held weakly: the connection keeps its own pending callback, which must not keep the connection.
    std::weak_ptr<CSocketHTTP> weak = made;
    made->Connect(uri.DnsSafeHost(), uri.Port(), CallBack<bool>([weak, callBack](bool connected) {
                    std::shared_ptr<CSocketHTTP> connection = weak.lock();
                    if (connection && !connected) connection->Dispose();
                    callBack(connected && connection ? std::static_pointer_cast<CSocket>(connection) : nullptr);
                  }),
                  kConnectTimeout);
    return true;
  }

  std::lock_guard guard(info->waitingsLock);
  info->Waitings.push_back(std::move(callBack));
  return false;
}

void HTTPConnections::PutConnection(const Runtime::Uri& uri, std::shared_ptr<CSocket> socket) {
  std::shared_ptr<HTTPConnectionInfomation> info = Find(OriginKey(uri), false);
  if (!info) {
    if (socket) socket->Dispose();
    return;
  }

  CallBack<std::shared_ptr<CSocket>> waiting;
  {
    std::lock_guard guard(info->waitingsLock);
    while (!info->Waitings.empty() && !waiting) {
      waiting = std::move(info->Waitings.back());
      info->Waitings.pop_back();
    }
  }
  if (waiting) {
    if (socket)
      waiting(socket);  // still marked in use: it goes straight to the newest waiting request
    else
      PreConnection(uri, std::move(waiting));
    return;
  }
  if (!socket) return;

  // Idle in its slot until the next request; no read is outstanding, so a server that closes it meanwhile
  // is found out by the next request's first write or read.
  if (auto http = std::dynamic_pointer_cast<CSocketHTTP>(socket)) http->ClearConnectCallBack();
  socket->SetOnThreadSocketErrored(CSocket::ErroredCallBack(&HTTPConnections::OnIdleSocketError));
  socket->SetOnThreadSocketRecived(nullptr);
  socket->SetIsReceiving(false);
}

void HTTPConnections::OnIdleSocketError(std::shared_ptr<CSocket> socket, std::string) {
  if (socket) socket->Dispose();
}

void HTTPConnections::FreeAllConnections() {
  std::vector<std::shared_ptr<HTTPConnectionInfomation>> all;
  {
    std::lock_guard guard(connectionsLock);
    for (auto& entry : connections) all.push_back(entry.second);
    connections.clear();
  }
  for (auto& info : all) info->Dispose();
}

void HTTPConnections::ResetForTests() {
  FreeAllConnections();
  MAX_CONNECTION_PRE_DOMAIN = ComputeMaxConnections();
}

}  // namespace Core
