// The Android side's installed classes.
#include "platform/android/JavaRegistry.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Android {
namespace {

struct Registry {
  std::mutex lock;                                           // guards classes
  std::map<std::string, std::shared_ptr<JavaClass>> classes;  // by name
};

Registry& State() {
  static Registry registry;
  return registry;
}

}  // namespace

void JavaRegistry::Register(std::shared_ptr<JavaClass> type) {
  if (!type) return;
  std::shared_ptr<JavaClass> replaced;
  {
    Registry& state = State();
    std::lock_guard guard(state.lock);
    auto& slot = state.classes[type->Name()];
    replaced = std::exchange(slot, std::move(type));
  }
  if (replaced) replaced->ClearStaticFields();
}

std::shared_ptr<JavaClass> JavaRegistry::Find(const std::string& name) {
  Registry& state = State();
  std::lock_guard guard(state.lock);
  auto found = state.classes.find(name);
  return found == state.classes.end() ? nullptr : found->second;
}

void JavaRegistry::Unregister(const std::string& name) {
  std::shared_ptr<JavaClass> removed;
  {
    Registry& state = State();
    std::lock_guard guard(state.lock);
    auto found = state.classes.find(name);
    if (found == state.classes.end()) return;
    removed = std::move(found->second);
    state.classes.erase(found);
  }
  removed->ClearStaticFields();
}

void JavaRegistry::Reset() {
  std::map<std::string, std::shared_ptr<JavaClass>> removed;
  {
    Registry& state = State();
    std::lock_guard guard(state.lock);
    removed.swap(state.classes);
  }
  for (auto& [name, type] : removed) type->ClearStaticFields();
}

}  // namespace Android
