// The game activity's own methods on the stand-in's current activity.
#include "platform/android/GameActivity.h"

#include "platform/android/JavaArray.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/PlayerActivity.h"

#include <mutex>

namespace Android {

struct GameActivity::State {
  mutable std::mutex lock;                              // guards the fields below
  std::set<std::string> granted;                        // permissions "hasPermission" confirms
  std::vector<std::vector<std::string>> requests;       // "checkPermission" arrays in order
  std::vector<std::string> opened;                      // "openApplication" names in order
  int exits = 0;                                        // "exit" calls
};

std::shared_ptr<GameActivity> GameActivity::Install(std::set<std::string> granted) {
  auto player = JavaRegistry::Find(PlayerActivity::PlayerClassName);
  if (!player) throw JavaException("java.lang.ClassNotFoundException", PlayerActivity::PlayerClassName);
  JavaValue current = player->GetStaticField("currentActivity");
  auto* activity = std::get_if<JavaRef>(&current);
  if (activity == nullptr || *activity == nullptr)
    throw JavaException("java.lang.NullPointerException", "no current activity");
  const std::shared_ptr<JavaClass>& type = (*activity)->Class();

  auto state = std::make_shared<State>();
  state->granted = std::move(granted);
  std::weak_ptr<State> weak = state;
  type->AddMethod("checkPermission", [weak](JavaObject&, const JavaArgs& args) -> JavaValue {
    auto permissions = JavaArray::ToStrings(ArgAs<JavaRef>(args, 0));
    if (auto self = weak.lock()) {
      std::lock_guard guard(self->lock);
      self->requests.push_back(std::move(permissions));
    }
    return {};
  });
  type->AddMethod("hasPermission", [weak](JavaObject&, const JavaArgs& args) -> JavaValue {
    const std::string permission = ArgAs<std::string>(args, 0);
    auto self = weak.lock();
    if (!self) return false;
    std::lock_guard guard(self->lock);
    return self->granted.count(permission) != 0;
  });
  type->AddMethod("openApplication", [weak](JavaObject&, const JavaArgs& args) -> JavaValue {
    std::string name = ArgAs<std::string>(args, 0);
    if (auto self = weak.lock()) {
      std::lock_guard guard(self->lock);
      self->opened.push_back(std::move(name));
    }
    return {};
  });
  type->AddMethod("exit", [weak](JavaObject&, const JavaArgs&) -> JavaValue {
    if (auto self = weak.lock()) {
      std::lock_guard guard(self->lock);
      ++self->exits;
    }
    return {};
  });
  return std::shared_ptr<GameActivity>(new GameActivity(std::move(state)));
}

void GameActivity::Grant(const std::string& permission) {
  std::lock_guard guard(state_->lock);
  state_->granted.insert(permission);
}

std::vector<std::vector<std::string>> GameActivity::PermissionRequests() const {
  std::lock_guard guard(state_->lock);
  return state_->requests;
}

std::vector<std::string> GameActivity::OpenedApplications() const {
  std::lock_guard guard(state_->lock);
  return state_->opened;
}

int GameActivity::ExitCount() const {
  std::lock_guard guard(state_->lock);
  return state_->exits;
}

}  // namespace Android
