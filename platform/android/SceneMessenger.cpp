// Queue and main-thread delivery of Android-side messages to scene objects.
#include "platform/android/SceneMessenger.h"

#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/runtime/ExceptionText.h"

#include <deque>
#include <mutex>
#include <utility>

namespace Android {
namespace {

struct Message {
  std::string objectName;  // the receiving scene object's name
  std::string method;      // the operation its components answer
  std::string text;        // the one argument
};

struct Queue {
  std::mutex lock;                // guards messages
  std::deque<Message> messages;   // in sending order
};

Queue& State() {
  static Queue queue;
  return queue;
}

}  // namespace

void SceneMessenger::Send(const std::string& objectName, const std::string& method, const std::string& text) {
  Queue& queue = State();
  std::lock_guard guard(queue.lock);
  queue.messages.push_back({objectName, method, text});
}

int SceneMessenger::DeliverPending() {
  std::deque<Message> batch;
  {
    Queue& queue = State();
    std::lock_guard guard(queue.lock);
    batch.swap(queue.messages);
  }
  int delivered = 0;
  for (Message& message : batch) {
    Engine::SceneObject* target = Engine::SceneObject::Find(message.objectName);
    if (target == nullptr) {
      Engine::LogConsole::LogWarning("SendMessage: object " + message.objectName + " not found (method " +
                                     message.method + ")");
      continue;
    }
    try {
      if (target->SendMessage(message.method, std::any(std::move(message.text))))
        ++delivered;
      else
        Engine::LogConsole::LogWarning("SendMessage: " + message.objectName + " has no receiver for " +
                                       message.method);
    } catch (...) {
      Engine::LogConsole::LogException(Runtime::CurrentExceptionText());
    }
  }
  return delivered;
}

std::size_t SceneMessenger::PendingCount() {
  Queue& queue = State();
  std::lock_guard guard(queue.lock);
  return queue.messages.size();
}

void SceneMessenger::Reset() {
  std::deque<Message> dropped;
  Queue& queue = State();
  std::lock_guard guard(queue.lock);
  dropped.swap(queue.messages);
}

}  // namespace Android
