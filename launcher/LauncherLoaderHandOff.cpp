// The hand-over: metadata images, the three downloadable assemblies, the entry component and its start message.
#include "launcher/LauncherLoader.h"

#include "core/CallBack.h"
#include "core/CustomEncryption.h"
#include "launcher/LauncherTipTable.h"
#include "launcher/PluginFileChecker.h"
#include "package/BundleNaming.h"
#include "package/LZ4Util.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/TextAsset.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/MemoryStream.h"
#include "platform/script/Assembly.h"
#include "platform/script/MetadataImages.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKReportName.h"

#include <algorithm>
#include <any>
#include <map>
#include <span>

struct LauncherLoader::AssemblyJoin {
  std::vector<std::string> names;                           // the assembly names, in load order
  std::vector<std::shared_ptr<Engine::TextAsset>> assets;   // one slot per name; null until its bundle is in
  std::vector<std::string> paths;                           // per name: where its bundle was read
  std::vector<std::string> errors;                          // per name: why it cannot be loaded; empty if fine
  std::size_t completed = 0;                                // bundle loads completed
  Engine::Handle<Engine::SceneObject> mainObj;              // the object "Main", made at the start
};

namespace {

using Engine::LogConsole;

constexpr int kImageScrambleSize = 2022;  // metadata images scramble a little more than bundles
constexpr int kBundleScrambleSize = 2020;  // the head scramble of every asset bundle
constexpr int kWipeSize = 2048;            // bytes of a spent buffer overwritten

std::map<std::string, std::string>& AssemblyPaths() {
  static std::map<std::string, std::string> paths;  // assembly name -> where it was loaded from
  return paths;
}

int Length(const std::vector<std::uint8_t>& bytes) { return static_cast<int>(bytes.size()); }

// Overwrites the head of a buffer whose content is no longer needed (decoded code does not linger).
void Wipe(std::span<std::uint8_t> bytes) {
  std::fill_n(bytes.begin(), std::min<std::size_t>(kWipeSize, bytes.size()), std::uint8_t(0));
}

// Unscrambles and unwraps one stored image and hands it to the run time. False with `error` set when it
// cannot be unwrapped.
bool LoadMetadataImage(const std::string& path, std::vector<std::uint8_t>& stored, std::string& error) {
  const int length = Length(stored);
  Core::CustomEncryption::Shift(stored, 0, std::min(kImageScrambleSize, length), length);
  Core::LZ4Util::Bytes image;
  try {
    image = Core::LZ4Util::Decompress(stored);
  } catch (...) {
    Wipe(stored);
    error = "the metadata image " + path + " cannot be unwrapped: " + Runtime::CurrentExceptionText();
    return false;
  }
  Wipe(stored);
  const auto code = Script::MetadataImages::LoadMetadataForAOTAssembly(image.data(), image.size(), 0);
  // The run time copies what it keeps; a refused image only means less ahead-of-time metadata.
  if (code != Script::LoadImageErrorCode::OK)
    LogConsole::LogWarning("LauncherLoader: the metadata image " + path + " was refused (code " +
                           std::to_string(static_cast<int>(code)) + ")");
  Wipe(image);
  return true;
}

// A text start value: the text, or an empty value for none.
std::any TextValue(const std::optional<std::string>& text) { return text ? std::any(*text) : std::any(); }

}  // namespace

std::string LauncherLoader::AssemblyPath(const std::string& assemblyName) {
  const auto& paths = AssemblyPaths();
  const auto found = paths.find(assemblyName);
  return found == paths.end() ? std::string() : found->second;
}

void LauncherLoader::RefuseHandOver(const std::string& reason) {
  LogConsole::LogError("LauncherLoader: the game is not started: " + reason);
  if (ui) ui->OnProgress(100, "The game cannot start: " + reason);
}

void LauncherLoader::LoadAssemblies() {
  auto join = std::make_shared<AssemblyJoin>();
  assemblyJoin = join;
  join->mainObj = Engine::SceneObject::Create("Main");
  AssemblyPaths().clear();

  PluginFileChecker files;
  // Images are numbered without gaps: the first missing number ends them.
  for (int i = 0; i < MaxMetadataImages; ++i) {
    PluginFileChecker::File image = files.Read(Core::BundleNaming::MetadataImageFile(i));
    if (!image.found) break;
    if (!image.error.empty()) return RefuseHandOver(image.error);
    std::string error;
    if (!LoadMetadataImage(image.path, image.bytes, error)) return RefuseHandOver(error);
  }

  // Every bundle is read and checked before any load starts, so a refused one leaves nothing in flight.
  std::vector<std::vector<std::uint8_t>> bundles;
  for (const char* name : AssemblyNames) {
    const std::string textName = std::string(name) + std::string(Core::BundleNaming::BundleExtension);
    PluginFileChecker::File file = files.Read(textName);
    if (!file.found) return RefuseHandOver("the assembly bundle " + PluginFileChecker::ListKey(textName) + " is missing");
    if (!file.error.empty()) return RefuseHandOver(file.error);
    join->names.push_back(name);
    join->paths.push_back(file.path);
    bundles.push_back(std::move(file.bytes));
  }
  join->assets.resize(join->names.size());
  join->errors.resize(join->names.size());

  Engine::Handle<LauncherLoader> self(this);
  for (std::size_t i = 0; i < bundles.size(); ++i) {
    // The head scramble is undone here, on the checked bytes, in place of the descrambling file stream.
    std::vector<std::uint8_t>& bytes = bundles[i];
    const int length = Length(bytes);
    Core::CustomEncryption::Shift(bytes, 0, std::min(kBundleScrambleSize, length), length);
    auto stream = std::make_unique<Runtime::MemoryStream>(std::span<const std::uint8_t>(bytes));
    Wipe(bytes);
    bytes = {};
    auto request = Engine::AssetBundle::LoadFromStreamAsync(std::move(stream));
    request->OnCompleted([self, join, i](Engine::AsyncOperation& operation) {
      const auto& bundle = static_cast<Engine::AssetBundleCreateRequest&>(operation).GetAssetBundle();
      const std::string textName = join->names[i] + std::string(Core::BundleNaming::BundleExtension);
      if (!bundle) {
        join->errors[i] = "the assembly bundle " + join->paths[i] + " cannot be loaded";
      } else {
        join->assets[i] = bundle->LoadAsset<Engine::TextAsset>(textName);
        if (!join->assets[i]) join->errors[i] = "the assembly bundle " + join->paths[i] + " holds no text asset " + textName;
      }
      if (++join->completed == join->names.size()) {
        if (LauncherLoader* loader = self.Get()) loader->OnAssemblyBundlesLoaded(*join);
        else LogConsole::LogError("LauncherLoader: the game is not started: the launcher is gone");
      }
      if (bundle) bundle->Unload(false);
    });
  }
}

void LauncherLoader::OnAssemblyBundlesLoaded(AssemblyJoin& join) {
  for (const std::string& error : join.errors)
    if (!error.empty()) {
      join.assets.assign(join.assets.size(), nullptr);
      return RefuseHandOver(error);
    }
  std::shared_ptr<Script::Assembly> last;
  for (std::size_t i = 0; i < join.names.size(); ++i) {
    std::shared_ptr<Engine::TextAsset> asset = std::move(join.assets[i]);
    std::vector<std::uint8_t> bytes(asset->Bytes().begin(), asset->Bytes().end());
    asset.reset();
    std::string error;
    last = Script::Assembly::Load(join.names[i], bytes, &error);
    Wipe(bytes);
    if (!last) {
      join.assets.assign(join.assets.size(), nullptr);
      return RefuseHandOver("the assembly " + join.names[i] + " from " + join.paths[i] + " cannot be loaded: " + error);
    }
    AssemblyPaths()[join.names[i]] = join.paths[i];
    LogConsole::Log("LauncherLoader: " + join.names[i] + " from " + join.paths[i]);
  }
  const std::string& entryAssembly = join.names.back();
  auto type = last->GetType("Main");
  if (!type) return RefuseHandOver("the assembly " + entryAssembly + " has no type Main");
  Engine::SceneObject* mainObj = join.mainObj.Get();
  if (mainObj == nullptr) return RefuseHandOver("the object Main is gone");
  if (type->AddComponentTo(*mainObj) == nullptr)
    return RefuseHandOver("the type Main of " + entryAssembly + " cannot be added to the object Main");
  OnMainLoaded(*mainObj);
}

void LauncherLoader::OnMainLoaded(Engine::SceneObject& mainObj) {
  if (ui) ui->OnProgress(100, LauncherTipTable::Column(ui->DefaultTips, 2));
  ReportSDKV1::ReportSDK::GetInstance().SubmitAsync(
      std::string(SDKModule::NameOf(SDKModule::SDKReportName::ON_LOAD_DLL_FINISH)), true, "PageView");
  Core::ObjectArray values = {
      IsUseAssetBundle,
      IsDropSend,
      IsDropRecv,
      IsUseGMRechange,
      IsCloseGuide,
      IsUseIMSDK,
      IsShowFPS,
      true,
      IsTuoGuanLogin,
      TextValue(GuideInfo),
      webAddress,
      TextValue(whiteList),
      IsSaveGuideRequest && Engine::Application::IsEditor(),
      TextValue(QAMaintainUrl),
      TextValue(WebSocketAddress),
      IsCompatibleVersion,
      TextValue(AppStoreURL),
      TextValue(UdpSocketAddress),
  };
  mainObj.SendMessage("SetInitParamFromLauncher", values);
}
