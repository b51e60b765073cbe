// Text messages from the Android side to a named scene object's method, delivered on the engine's main thread.
#pragma once

#include <cstddef>
#include <string>

namespace Android {

// The engine's messaging from Java: the Android side names a scene object, a method and one text; the
// engine delivers it later on the main thread to every component of the first active object of that
// name that answers the method (SceneObject::SendMessage with the text as a std::string). A message is
// never delivered inside Send, whatever the calling thread. Lock: one mutex guards the queue only; it is
// not held while a handler runs.
class SceneMessenger {
 public:
  // Any thread.
  static void Send(const std::string& objectName, const std::string& method, const std::string& text);

  // Main thread (AndroidLooper::RunOnce calls it once a frame): delivers, in order, every message queued
  // before the call; messages queued by a handler wait for the next call. A message whose object is
  // missing or whose method nobody answers is dropped with a warning naming object and method (never the
  // text). A failing handler is reported on the log console as an exception and delivery goes on.
  // Returns the number of messages a component answered.
  static int DeliverPending();

  static std::size_t PendingCount();
  // Tests: drops every queued message.
  static void Reset();
};

}  // namespace Android
