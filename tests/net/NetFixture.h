// Test support for the connection layer: the engine fixture plus the frame pump, a fake hosts table and
// bookkeeping of connections, so every test starts clean and leaves nothing running.
#pragma once

#include "core/ThreadHelper.h"
#include "core/TimerManager.h"
#include "net/CSocket.h"
#include "net/HttpDNS.h"
#include "net/HttpDNSCache.h"
#include "platform/engine/FrameDriver.h"
#include "platform/runtime/Dns.h"
#include "platform/runtime/Socket.h"
#include "platform/runtime/SocketException.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

// Names the fake resolver knows; thread-safe (lookups run on pool threads).
struct HostsTable {
  std::mutex lock;
  std::map<std::string, std::vector<Runtime::IPAddress>> hosts;  // unknown names: HostNotFound
  std::map<std::string, int> lookups;                            // lookups per name
  std::function<void(const std::string&)> beforeAnswer;          // runs first in every lookup (a gate)

  std::vector<Runtime::IPAddress> Lookup(const std::string& host) {
    std::function<void(const std::string&)> gate;
    {
      std::lock_guard guard(lock);
      ++lookups[host];
      gate = beforeAnswer;
    }
    if (gate) gate(host);
    std::lock_guard guard(lock);
    auto entry = hosts.find(host);
    if (entry == hosts.end()) throw Runtime::SocketException(Runtime::SocketError::HostNotFound);
    return entry->second;
  }
  int Lookups(const std::string& host) {
    std::lock_guard guard(lock);
    return lookups[host];
  }
};

class NetFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Core::ThreadHelper::Init();
    hosts = std::make_shared<HostsTable>();
    auto table = hosts;
    Runtime::Dns::SetLookupForTests([table](const std::string& host) { return table->Lookup(host); });
  }

  void TearDown() override {
    for (auto& connection : connections) connection->Dispose();
    PumpFrames(3);
    Runtime::ThreadPool::WaitForIdle();
    // A table that refuses everything stays installed: no late lookup may reach the network.
    Runtime::Dns::SetLookupForTests([](const std::string&) -> std::vector<Runtime::IPAddress> {
      throw Runtime::SocketException(Runtime::SocketError::HostNotFound);
    });
    connections.clear();
    EngineFixture::TearDown();
  }

  void AddHost(const std::string& name, const std::vector<std::string>& addresses) {
    std::lock_guard guard(hosts->lock);
    auto& list = hosts->hosts[name];
    for (auto& text : addresses) list.push_back(*Runtime::IPAddress::TryParse(text));
  }

  // A connection of the kind, disposed when the test ends.
  std::shared_ptr<Core::CSocket> NewConnection(Core::CSocketType type = Core::CSocketType::SOCKET_TCP) {
    auto connection = Core::CSocket::CreateSocket(type);
    connections.push_back(connection);
    return connection;
  }

  // One frame without moving the clock, then the main-thread queue and the timers, as the frame's owner would.
  static void PumpFrame(double seconds = 0) {
    Engine::FrameDriver::Step(seconds);
    Core::ThreadHelper::Update();
    Core::TimerManager::Update();
  }
  static void PumpFrames(int frames) {
    for (int i = 0; i < frames; ++i) PumpFrame();
  }
  // Pumps frames until `done` holds, waiting for real socket I/O between them; gives up after `seconds` of
  // real time. The clock does not move, so no time-out fires by itself.
  static bool PumpUntil(const std::function<bool()>& done, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      PumpFrame();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));  // bounded poll for socket I/O
    }
  }

  // A port on 127.0.0.1 where nothing listens: connects to it are refused.
  static int RefusedPort() {
    auto probe = std::make_shared<Runtime::Socket>(Runtime::AddressFamily::InterNetwork, Runtime::SocketType::Stream,
                                                   Runtime::ProtocolType::Tcp);
    probe->Bind(Runtime::IPEndPoint(Runtime::IPAddress::Loopback(), 0));
    const int port = probe->LocalEndPoint().Port();
    probe->Close();
    return port;
  }

  std::shared_ptr<HostsTable> hosts;                          // the fake resolver's names
  std::vector<std::shared_ptr<Core::CSocket>> connections;     // made by NewConnection
};

// What one connection reported: frames (copied on the receiving thread), connect results and errors.
struct Recorder : std::enable_shared_from_this<Recorder> {
  std::mutex lock;
  std::vector<std::vector<std::uint8_t>> frames;  // payloads in arrival order
  std::vector<bool> connects;                     // connect results in order
  std::vector<std::string> errors;                // errored callback texts in order

  static std::shared_ptr<Recorder> Attach(const std::shared_ptr<Core::CSocket>& connection) {
    auto recorder = std::make_shared<Recorder>();
    connection->SetOnThreadSocketRecived(Core::CSocket::RecivedCallBack(recorder, [raw = recorder.get()](Core::CSocketStream& stream) {
      std::vector<std::uint8_t> payload(static_cast<std::size_t>(stream.Length() - stream.Position()));
      stream.Read(payload);
      std::lock_guard guard(raw->lock);
      raw->frames.push_back(std::move(payload));
    }));
    connection->SetOnThreadSocketErrored(Core::CSocket::ErroredCallBack(
        recorder, [raw = recorder.get()](std::shared_ptr<Core::CSocket>, std::string text) {
          std::lock_guard guard(raw->lock);
          raw->errors.push_back(std::move(text));
        }));
    return recorder;
  }
  Core::CallBack<bool> ConnectCallBack() {
    return Core::CallBack<bool>(shared_from_this(), [this](bool ok) {
      std::lock_guard guard(lock);
      connects.push_back(ok);
    });
  }
  std::size_t FrameCount() {
    std::lock_guard guard(lock);
    return frames.size();
  }
  std::vector<std::vector<std::uint8_t>> Frames() {
    std::lock_guard guard(lock);
    return frames;
  }
  std::vector<bool> Connects() {
    std::lock_guard guard(lock);
    return connects;
  }
  std::vector<std::string> Errors() {
    std::lock_guard guard(lock);
    return errors;
  }
};

}  // namespace TestSupport
