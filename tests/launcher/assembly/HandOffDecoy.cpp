// Test assembly in the place of an assembly loaded before "Plinth-Demo": it registers a "Main" type too, which
// must never be made.
#include "platform/engine/Component.h"
#include "platform/engine/LogConsole.h"
#include "platform/script/AssemblyRegistry.h"

#include <memory>

namespace {

class Decoy : public Engine::Component {};

}  // namespace

extern "C" void ScriptAssemblyRegister(Script::AssemblyRegistry& registry) {
  registry.Register("Main", [] {
    Engine::LogConsole::LogError("HandOffDecoy: Main made");
    return std::make_shared<Decoy>();
  });
}
