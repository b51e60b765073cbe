// Android-side messages reach a named scene object's method on the main thread, never inside the send.
#include "platform/android/SceneMessenger.h"

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/support/EngineFixture.h"

#include <stdexcept>
#include <thread>

namespace {

using Android::SceneMessenger;

struct Listener : Engine::Component {
  Listener() {
    Answer("OnText", [this](const std::any& argument) {
      texts.push_back(std::any_cast<std::string>(argument));
      threads.push_back(std::this_thread::get_id());
      if (texts.back() == "throw") throw std::runtime_error("handler failed");
      if (texts.back() == "again") SceneMessenger::Send("Receiver", "OnText", "later");
    });
  }
  std::vector<std::string> texts;
  std::vector<std::thread::id> threads;
};

class SceneMessengerTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    listener = Engine::SceneObject::Create("Receiver")->AddComponent<Listener>();
  }
  Listener* listener = nullptr;
};

TEST_F(SceneMessengerTest, MessagesFromAnyThreadAreDeliveredInOrderOnTheMainThread) {
  SceneMessenger::Send("Receiver", "OnText", "first");
  Runtime::ThreadPool::QueueUserWorkItem([](std::any) { SceneMessenger::Send("Receiver", "OnText", "second"); });
  Runtime::ThreadPool::WaitForIdle();
  EXPECT_TRUE(listener->texts.empty());
  EXPECT_EQ(SceneMessenger::DeliverPending(), 2);
  EXPECT_EQ(listener->texts, (std::vector<std::string>{"first", "second"}));
  for (auto id : listener->threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(SceneMessengerTest, UndeliverableMessagesAreDroppedWithAWarningThatNeverHoldsTheText) {
  SceneMessenger::Send("Nobody", "OnText", "tok-SECRET");
  SceneMessenger::Send("Receiver", "Unknown", "tok-SECRET");
  EXPECT_EQ(SceneMessenger::DeliverPending(), 0);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Nobody"), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Unknown"), 1);
  for (auto& line : Lines()) EXPECT_EQ(line.message.find("SECRET"), std::string::npos);
}

TEST_F(SceneMessengerTest, AFailingHandlerIsLoggedAndMessagesSentByAHandlerWait) {
  SceneMessenger::Send("Receiver", "OnText", "throw");
  SceneMessenger::Send("Receiver", "OnText", "again");
  SceneMessenger::DeliverPending();
  EXPECT_EQ(listener->texts, (std::vector<std::string>{"throw", "again"}));
  EXPECT_EQ(CountLogged(Engine::LogLevel::Exception, "handler failed"), 1);
  EXPECT_EQ(SceneMessenger::PendingCount(), 1u);
  SceneMessenger::DeliverPending();
  EXPECT_EQ(listener->texts.back(), "later");
}

}  // namespace
