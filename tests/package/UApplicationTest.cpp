// The application root: log wiring, the resource manager it adds, the once-a-frame pump and freeing the HTTP pool.
#include "package/UApplication.h"

#include "core/ConfigManager.h"
#include "core/Logger.h"
#include "core/ThreadHelper.h"
#include "core/TimerManager.h"
#include "net/CSocket.h"
#include "net/HTTPConnections.h"
#include "package/ResourceManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/runtime/Uri.h"
#include "platform/tween/Tweens.h"
#include "tests/core/ConfigRows.h"
#include "tests/net/NetFixture.h"
#include "tests/platform/runtime/NginxProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Core::UApplication;
using Engine::LogLevel;

class UApplicationTest : public TestSupport::NetFixture {
 protected:
  static UApplication* Start() { return Engine::SceneObject::Create("Game")->AddComponent<UApplication>(); }
};

TEST_F(UApplicationTest, WakingWiresTheLogAddsTheResourceManagerAndKeepsItsObject) {
  Core::Logger::SetOnLog(nullptr);
  Core::Logger::Log("before waking");
  Engine::Application::SetPlatform(Engine::Platform::Editor);
  UApplication* app = Start();
  EXPECT_EQ(UApplication::Instance(), app);
  EXPECT_TRUE(Core::Logger::isEditor);
  Engine::SceneObject* owner = app->Owner();
  EXPECT_TRUE(owner->KeptAcrossLoads());
  auto* manager = owner->GetComponent<Core::ResourceManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Core::ResourceManager::Instance(), manager);

  Core::Logger::Log("plain line");
  Core::Logger::LogWarning("warning line");
  Core::Logger::LogError("error line");
  Core::Logger::LogException("exception text");
  EXPECT_EQ(CountLogged(LogLevel::Log, "before waking"), 0);
  EXPECT_EQ(CountLogged(LogLevel::Log, "plain line"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Warning, "warning line"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, "error line"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, "exception text"), 1);

  Engine::SceneObject::DestroyNow(owner);
  EXPECT_EQ(UApplication::Instance(), nullptr);
  EXPECT_EQ(Core::ResourceManager::Instance(), nullptr);
}

TEST_F(UApplicationTest, WakingInitialisesTweeningAndEmptiesTheTables) {
  Tween::Tweens::ResetForTests();
  Core::ConfigManager::Reset();
  Core::ConfigManager::Instance().ImportStrInfo(TestRows::PairRow::Class(), "h\th\th\th\nt\tt\tt\tt\nid\ta\tb\tlist\n1\t1\t\t\n");
  ASSERT_EQ(Core::ConfigManager::Instance().GetLoadedConfigNum(), 1);
  UApplication* app = Start();
  EXPECT_EQ(Core::ConfigManager::Instance().GetLoadedConfigNum(), 0);
  EXPECT_TRUE(Tween::Tweens::Initialized());
  EXPECT_TRUE(Tween::Tweens::DefaultRecyclable());
  EXPECT_TRUE(Tween::Tweens::UseSafeMode());
  EXPECT_EQ(Tween::Tweens::Logging(), Tween::LogBehaviour::Default);
  Engine::SceneObject::DestroyNow(app->Owner());
  Tween::Tweens::ResetForTests();
}

// Sees, in the late phase, what the launcher's late pump sees.
struct LatePhaseProbe : Engine::Component {
  std::vector<bool> pumpedThisFrame;  // ThreadHelper::ExcutedFrameId() == Time::FrameCount(), per late frame
  std::vector<int> firesSoFar;        // the timer's fires at each late frame
  const int* fires = nullptr;         // non-owning; the test's counter

 protected:
  void OnLateUpdate() override {
    pumpedThisFrame.push_back(Core::ThreadHelper::ExcutedFrameId() == Engine::Time::FrameCount());
    firesSoFar.push_back(*fires);
  }
};

TEST_F(UApplicationTest, UpdatePhasePumpsTimersAndQueueSoTheLatePumpSkipsTheFrame) {
  UApplication* app = Start();
  int fires = 0;
  Core::TimerManager::AddTimer(0, Core::CallBack0(app, [&fires] { ++fires; }), false);
  auto* probe = Engine::SceneObject::Create("Probe")->AddComponent<LatePhaseProbe>();
  probe->fires = &fires;
  Engine::FrameDriver::Step();  // components start; updates run from the next frame
  fires = 0;
  probe->pumpedThisFrame.clear();
  probe->firesSoFar.clear();

  bool ran = false;
  Core::ThreadHelper::QueueOnThreadPool([&ran](std::any) {
    Core::ThreadHelper::QueueOnMainThread(Core::CallBack0([&ran] { ran = true; }));
  });
  Runtime::ThreadPool::WaitForIdle();
  EXPECT_FALSE(ran);
  Engine::FrameDriver::StepFrames(3);
  EXPECT_TRUE(ran);
  EXPECT_EQ(fires, 3);  // once a frame
  EXPECT_EQ(probe->firesSoFar, (std::vector<int>{1, 2, 3}));  // already fired when the late phase begins
  EXPECT_EQ(probe->pumpedThisFrame, (std::vector<bool>{true, true, true}));
  // The timer and the probe point at this test's counter.
  Engine::SceneObject::DestroyNow(probe->Owner());
  Engine::SceneObject::DestroyNow(app->Owner());
}

TEST_F(UApplicationTest, DestroyingItClosesPooledConnectionsAndLeavesWaitersUncalled) {
  TestSupport::TempFolder folder("uapplication");
  TestSupport::NginxProcess nginx(
      1,
      [](const std::vector<int>& ports, const std::string& root) {
        return "  server {\n    listen 127.0.0.1:" + std::to_string(ports[0]) + ";\n    root " + root + "/www;\n  }\n";
      },
      folder.Path());
  ASSERT_TRUE(nginx.Running());
  Core::HTTPConnections::ResetForTests();
  const Runtime::Uri origin = *Runtime::Uri::TryCreate("http://127.0.0.1:" + std::to_string(nginx.Port(0)) + "/");
  UApplication* app = Start();

  // Connections arrive on the threads that connected them.
  std::mutex lock;
  std::vector<std::shared_ptr<Core::CSocket>> taken;  // guarded by `lock`
  std::atomic<int> waiterCalls{0};
  const auto slots = static_cast<std::size_t>(Core::HTTPConnections::MAX_CONNECTION_PRE_DOMAIN);
  for (std::size_t i = 0; i < slots; ++i)
    ASSERT_TRUE(Core::HTTPConnections::PreConnection(
        origin, Core::CallBack<std::shared_ptr<Core::CSocket>>([&](std::shared_ptr<Core::CSocket> socket) {
          std::lock_guard guard(lock);
          taken.push_back(std::move(socket));
        })));
  ASSERT_TRUE(PumpUntil([&] {
    std::lock_guard guard(lock);
    return taken.size() == slots;
  }));
  EXPECT_FALSE(Core::HTTPConnections::PreConnection(
      origin, Core::CallBack<std::shared_ptr<Core::CSocket>>([&waiterCalls](std::shared_ptr<Core::CSocket>) { ++waiterCalls; })));
  for (auto& socket : taken) {
    ASSERT_NE(socket, nullptr);
    EXPECT_FALSE(socket->Disposed());
  }

  Engine::SceneObject::DestroyNow(app->Owner());
  for (auto& socket : taken) EXPECT_TRUE(socket->Disposed());
  PumpFrames(5);
  Runtime::ThreadPool::WaitForIdle();
  PumpFrames(2);
  EXPECT_EQ(waiterCalls, 0);
}

}  // namespace
