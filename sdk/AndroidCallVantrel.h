// Reads the SDK's result messages and hands them to the receivers.
#pragma once

#include <string>

namespace VantrelV4::Classes {

// A lazily created single instance. Main thread (results arrive as scene-object messages).
class AndroidCallVantrel {
 public:
  static AndroidCallVantrel& GetInstance();

  // One result message {"modulename", "methodname", "result"}, all three texts:
  // - "platform"/"init" (the SDK's initialisation result): once delivered, a repeat only calls the Java
  //   "setReceiveCallBack". Otherwise it goes to the primary receiver, and only then counts as delivered
  //   (without a primary receiver it is dropped and a later repeat is delivered). The second receiver
  //   never sees it.
  // - anything else: to the primary, then to the second receiver, each when set.
  // - a failure (a text that is not JSON, a missing or non-text member, a failing receiver) reaches the
  //   primary receiver, when set, as OnException(ErrorCode::NOT_INIT, message); nothing is delivered.
  //   The message names the error kind and byte offset, never the text read.
  void CallBack(const std::string& json);

  // Tests: forgets the instance and its flag.
  static void ResetForTests();

  bool isReceiveCallBack = false;  // the initialisation result has reached the primary receiver

 private:
  AndroidCallVantrel() = default;
};

}  // namespace VantrelV4::Classes
