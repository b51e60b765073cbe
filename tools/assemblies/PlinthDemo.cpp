// The downloadable assembly "Plinth-Demo": the entry component Main, which takes the launcher's start values and runs the demo's game logic.
#include "core/CallBack.h"
#include "launcher/LauncherLoader.h"
#include "package/ResourceManager.h"
#include "package/UApplication.h"
#include "platform/engine/Component.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/script/AssemblyRegistry.h"
#include "tools/assemblies/ProtobufClasses.h"
#include "tools/assemblies/ProtobufSerializer.h"

#include <any>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::LogConsole;

// The names of the 18 start values, by position.
constexpr const char* kValueNames[] = {
    "IsUseAssetBundle", "IsDropSend",    "IsDropRecv",     "IsUseGMRechange",    "IsCloseGuide",
    "IsUseIMSDK",       "IsShowFPS",     "FromLauncher",   "IsTuoGuanLogin",     "GuideInfo",
    "webAddress",       "whiteList",     "IsSaveGuideRequest", "QAMaintainUrl",  "WebSocketAddress",
    "IsCompatibleVersion", "AppStoreURL", "UdpSocketAddress"};
constexpr std::size_t kValueCount = sizeof(kValueNames) / sizeof(kValueNames[0]);

std::string Describe(const std::any& value) {
  if (!value.has_value()) return "null";
  if (const bool* flag = std::any_cast<bool>(&value)) return *flag ? "true" : "false";
  if (const std::string* text = std::any_cast<std::string>(&value)) return "\"" + *text + "\"";
  if (const auto* texts = std::any_cast<std::vector<std::string>>(&value)) {
    std::string joined = "[";
    for (std::size_t i = 0; i < texts->size(); ++i) joined += (i ? ", \"" : "\"") + (*texts)[i] + "\"";
    return joined + "]";
  }
  return std::string("(") + value.type().name() + ")";
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (std::uint8_t byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

// The entry component: answers the launcher's start message, then uses the framework as game logic does.
class Main : public Engine::Component {
 public:
  Main() {
    Answer("SetInitParamFromLauncher", [this](const std::any& argument) { SetInitParamFromLauncher(argument); });
  }

 private:
  void SetInitParamFromLauncher(const std::any& argument) {
    const auto* values = std::any_cast<Core::ObjectArray>(&argument);
    if (values == nullptr || values->size() != kValueCount) {
      LogConsole::LogError("Main: SetInitParamFromLauncher expects an array of " + std::to_string(kValueCount) + " values");
      return;
    }
    for (std::size_t i = 0; i < kValueCount; ++i)
      LogConsole::Log("Main: [" + std::to_string(i) + "] " + kValueNames[i] + " = " + Describe((*values)[i]));
    LogConsole::Log("Main: loaded from " + LauncherLoader::AssemblyPath("Plinth-Demo"));

    // A type of Protobuf-Classes through the encoder of Protobuf-Serializer, and back.
    const PlinthProto::PlayerInfo player(7, "Ada", 3);
    const std::vector<std::uint8_t> wire = PlinthProto::Serialize(player);
    PlinthProto::PlayerInfo parsed;
    const bool readBack = PlinthProto::Parse(wire, parsed);
    LogConsole::Log("Main: Protobuf-Serializer wrote " + player.DebugString() + " as " + Hex(wire) + ", read back " +
                    (readBack ? parsed.DebugString() : std::string("nothing")));

    Owner()->AddComponent<Core::UApplication>();
    Core::ResourceManager* resources = Core::ResourceManager::Instance();
    if (resources == nullptr) {
      LogConsole::LogError("Main: UApplication made no ResourceManager");
      return;
    }
    const bool* useBundles = std::any_cast<bool>(&(*values)[0]);
    if (useBundles != nullptr && *useBundles) resources->SetIsUseAssetBundle(true);
    for (const std::string address : {"Demo/Updated", "Demo/OnDemand"}) {
      const std::string name = address.substr(address.rfind('/') + 1);
      resources->Load<Engine::SceneObject>(
          address, Core::CallBack<Engine::Handle<Engine::SceneObject>>(
                       this, [address, name](Engine::Handle<Engine::SceneObject> object) {
                         if (object) LogConsole::Log("Main: loaded " + name);
                         else LogConsole::LogError("Main: failed to load " + address);
                       }));
    }
  }
};

}  // namespace

extern "C" void ScriptAssemblyRegister(Script::AssemblyRegistry& registry) {
  registry.Register("Main", [] { return std::make_shared<Main>(); });
}
