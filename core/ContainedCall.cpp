// Calling a callback's functions one by one, each failure logged.
#include "core/ContainedCall.h"

#include "core/Logger.h"

#include <memory>

namespace Core {

void CallEachContained(const CallBack0& callBack) {
  const auto* entries = callBack.Entries();
  if (entries == nullptr) return;
  for (const CallBack0::Entry& entry : *entries) {
    std::shared_ptr<const void> hold;  // keeps a shared target alive during its call
    if (entry.tracked && !(hold = entry.life.lock())) continue;
    try {
      entry.thunk();
    } catch (...) {
      Logger::LogCurrentException();
    }
  }
}

}  // namespace Core
