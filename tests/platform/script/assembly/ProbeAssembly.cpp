// Test assembly: a "Main" type whose component records its wake through the host's log console, and two
// types whose factories fail.
#include <any>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/script/AssemblyRegistry.h"

namespace {

class Probe : public Engine::Component {
 public:
  Probe() {
    // The argument is an int* the caller reads the wake count through.
    Answer("ReportWakes", [this](const std::any& argument) { *std::any_cast<int*>(argument) = wakes_; });
    Answer("Echo", [](const std::any& argument) {
      Engine::LogConsole::Log("Probe echo: " + std::any_cast<std::string>(argument));
    });
  }

 protected:
  void OnWake() override {
    ++wakes_;
    Engine::LogConsole::Log("Probe woke on " + Owner()->Name());
  }

 private:
  int wakes_ = 0;  // 0; OnWake calls seen
};

}  // namespace

extern "C" void ScriptAssemblyRegister(Script::AssemblyRegistry& registry) {
  registry.Register("Main", [] { return std::make_shared<Probe>(); });
  registry.Register("Throwing", []() -> std::shared_ptr<Engine::Component> {
    throw std::runtime_error("probe factory refused");
  });
  registry.Register("Empty", [] { return std::shared_ptr<Engine::Component>(); });
}
