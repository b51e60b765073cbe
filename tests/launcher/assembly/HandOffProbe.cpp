// Test assembly in the place of "Plinth-Demo": a "Main" type that keeps the start values it is sent and
// uses a type of "Protobuf-Classes", which must have been loaded before it.
#include "core/CallBack.h"
#include "platform/engine/Component.h"
#include "platform/engine/LogConsole.h"
#include "platform/script/AssemblyRegistry.h"
#include "tools/assemblies/ProtobufClasses.h"

#include <any>
#include <memory>

namespace {

class Probe : public Engine::Component {
 public:
  Probe() {
    Answer("SetInitParamFromLauncher", [this](const std::any& argument) {
      ++messages_;
      values_ = argument;
      Engine::LogConsole::Log("HandOffProbe: " + PlinthProto::PlayerInfo(5, "Probe", 2).DebugString());
    });
    // The argument is a std::any* the start message's argument is copied into.
    Answer("ReportInit", [this](const std::any& argument) { *std::any_cast<std::any*>(argument) = values_; });
    // The argument is an int* the number of start messages is written to.
    Answer("ReportMessages", [this](const std::any& argument) { *std::any_cast<int*>(argument) = messages_; });
  }

 private:
  std::any values_;   // empty; the start message's argument
  int messages_ = 0;  // 0; start messages received
};

}  // namespace

extern "C" void ScriptAssemblyRegister(Script::AssemblyRegistry& registry) {
  registry.Register("Main", [] { return std::make_shared<Probe>(); });
}
