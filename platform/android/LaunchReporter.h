// Stand-in of the makers' launch reporter class: records every submitted report text.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Android {

// Installs the class ClassName in JavaRegistry: static "getInstance" returns its shared instance, whose
// "submitAsync" (one text) records the report and "getGLESVersion" returns the graphics API version
// text. It sends nothing anywhere. Thread-safe.
class LaunchReporter {
 public:
  static constexpr const char* ClassName = "appsdk.quornell.appsdk.ReportSDK";

  // Replaces an installed reporter class. The returned object stays valid after Uninstall.
  static std::shared_ptr<LaunchReporter> Install(std::string glesVersion = "OpenGL ES 3.2");
  static void Uninstall();

  // Report texts in submission order.
  std::vector<std::string> Submitted() const;
  // Number of "getInstance" calls.
  int InstanceRequests() const;

 private:
  struct State;
  explicit LaunchReporter(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;  // shared with the installed class's methods
};

}  // namespace Android
