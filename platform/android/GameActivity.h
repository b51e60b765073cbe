// Stand-in of the game activity's own Java methods: permissions, opening another application, exit.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Android {

// Adds, to the class of the current activity that PlayerActivity installed, the methods
// "checkPermission" (String[]: records the request), "hasPermission" (String: whether it is granted),
// "openApplication" (String: records it) and "exit" (records it). Installing PlayerActivity again drops
// them. Thread-safe.
class GameActivity {
 public:
  // Needs PlayerActivity installed; "java.lang.ClassNotFoundException" otherwise.
  static std::shared_ptr<GameActivity> Install(std::set<std::string> granted = {});

  void Grant(const std::string& permission);
  std::vector<std::vector<std::string>> PermissionRequests() const;
  std::vector<std::string> OpenedApplications() const;
  int ExitCount() const;

 private:
  struct State;
  explicit GameActivity(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;  // shared with the activity's methods
};

}  // namespace Android
