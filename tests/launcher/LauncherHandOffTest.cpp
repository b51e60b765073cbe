// The hand-over: metadata images numbered without gaps, the three assemblies and the entry type of the last, the 18
// start values, the file-list check of every file before it runs, and the start that ends with its reason.
#include "launcher/LauncherLoader.h"

#include "core/Logger.h"
#include "launcher/PluginFileChecker.h"
#include "platform/engine/AssetBundle.h"
#include "platform/runtime/Md5.h"
#include "platform/script/MetadataImages.h"
#include "tests/launcher/LauncherFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>

namespace {

namespace fs = std::filesystem;
using Engine::LogLevel;
using LauncherTest::LauncherFixture;
using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

const char* kPlinthDemo = "plugins/plinth-demo.bytes";
const char* kImage1 = "plugins/aot_1.bytes";

Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void AppendLine(const fs::path& list, const std::string& line) {
  fs::create_directories(list.parent_path());
  std::ofstream(list, std::ios::binary | std::ios::app) << line << "\n";
}

std::string LineOf(const std::string& path, const Bytes& bytes) {
  return path + "|" + Runtime::Md5::HexOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) +
         "|" + std::to_string(bytes.size());
}

const fs::path& ContentFolder() {
  static const fs::path folder = [] {
    const fs::path root = LauncherTest::TestRoot() / "handoff-content";
    fs::create_directories(root / "assemblies");
    fs::create_directories(root / "aot");
    const std::pair<const char*, const char*> assemblies[] = {{PROTOBUF_CLASSES_ASSEMBLY, "Protobuf-Classes.so"},
                                                              {PROTOBUF_SERIALIZER_ASSEMBLY, "Protobuf-Serializer.so"},
                                                              {PLINTH_DEMO_ASSEMBLY, "Plinth-Demo.so"},
                                                              {HANDOFF_PROBE_ASSEMBLY, "Probe.so"},
                                                              {HANDOFF_DECOY_ASSEMBLY, "Decoy.so"}};
    for (const auto& [built, name] : assemblies) fs::copy_file(built, root / "assemblies" / name);
    const std::string text = "not a shared object";
    WriteBytes(root / "assemblies" / "Junk.so", Bytes(text.begin(), text.end()));
    // Image 0 stores far below the 2,022 scrambled bytes; image 1 is incompressible and stores above 2,048.
    fs::copy_file(DEMO_METADATA_PAYLOAD, root / "aot" / "0.payload");
    std::mt19937 random(9);
    Bytes noise(6000);
    for (auto& byte : noise) byte = static_cast<std::uint8_t>(random());
    WriteBytes(root / "aot" / "1.payload", noise);
    for (int i = 2; i < 5; ++i) {
      const std::string payload = "image " + std::to_string(i);
      WriteBytes(root / "aot" / (std::to_string(i) + ".payload"), Bytes(payload.begin(), payload.end()));
    }
    return root;
  }();
  return folder;
}

json Assemblies(const std::string& serializer, const std::string& demo) {
  return {{{"name", "Protobuf-Classes"}, {"file", "assemblies/Protobuf-Classes.so"}},
          {{"name", "Protobuf-Serializer"}, {"file", "assemblies/" + serializer}},
          {{"name", "Plinth-Demo"}, {"file", "assemblies/" + demo}}};
}

Tools::BuiltContent Build(const std::string& name, const json& description, bool package) {
  const fs::path root = LauncherTest::TestRoot() / ("handoff-" + name);
  fs::create_directories(root);
  std::ofstream(root / "description.json") << description.dump(2);
  Tools::ContentOptions options;
  options.contentFolder = ContentFolder().string();
  options.descriptionFile = (root / "description.json").string();
  if (package) options.packageOutput = (root / "package").string();
  options.serverOutput = (root / "server").string();
  return Tools::BuildContent(options);
}

// The launcher's content with the two real assemblies before the probe, five images, and the demo's bundle.
const Tools::BuiltContent& HandOffContent() {
  static const Tools::BuiltContent built = [] {
    json description = LauncherTest::Description();
    description["assemblies"] = Assemblies("Protobuf-Serializer.so", "Probe.so");
    description["metadataImages"] = json::array();
    for (int i = 0; i < 5; ++i) description["metadataImages"].push_back({{"payload", "aot/" + std::to_string(i) + ".payload"}});
    description["bundles"].push_back(
        {{"path", "Demo/Updated"}, {"assets", {{{"type", "object"}, {"name", "Updated"}, {"root", {{"name", "Updated"}}}}}}});
    return Build("main", description, true);
  }();
  return built;
}

// Server trees holding other copies of the plugin files, by name.
const Tools::BuiltContent& Variant(const std::string& name) {
  static std::map<std::string, Tools::BuiltContent> built;
  if (auto found = built.find(name); found != built.end()) return found->second;
  json description = json::object();
  if (name == "demo") description["assemblies"] = Assemblies("Protobuf-Serializer.so", "Plinth-Demo.so");
  if (name == "decoy") description["assemblies"] = Assemblies("Decoy.so", "Probe.so");
  if (name == "no-main") description["assemblies"] = Assemblies("Protobuf-Serializer.so", "Protobuf-Classes.so");
  if (name == "junk-assembly") description["assemblies"] = Assemblies("Protobuf-Serializer.so", "Junk.so");
  if (name == "no-text")
    description["bundles"] = {{{"file", kPlinthDemo}, {"assets", {{{"type", "text"}, {"name", "Other.bytes"}, {"text", "x"}}}}}};
  return built.emplace(name, Build(name, description, false)).first->second;
}

// A desktop player (no package archive: the streaming assets are a folder of this test) with the hand-over's content.
class LauncherHandOffTest : public LauncherFixture {
 protected:
  void SetUp() override {
    LauncherFixture::SetUp();
    static int counter = 0;
    streaming = LauncherTest::TestRoot() / ("streaming-" + std::to_string(++counter));
    fs::copy(HandOffContent().gameFolder, streaming, fs::copy_options::recursive);
    Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
    Engine::Application::SetStreamingAssetsPath(streaming.string());
  }

  // Runs the start-up in bundle mode until it handed over or refused to.
  LauncherLoader* Start(json fields = json::object()) {
    fields["IsUseAssetBundle"] = true;
    LauncherLoader* loader = loader_ = StartLauncher(fields);
    for (int i = 0; i < 300 && !HandedOver() && !Refused(); ++i) {
      Frame();
      Runtime::ThreadPool::WaitForIdle();
    }
    return loader;
  }
  // The entry component is on "Main" and the bar shows the start tip (reports are sent on Android only).
  bool HandedOver() const {
    Engine::SceneObject* main = Engine::SceneObject::Find("Main");
    return main != nullptr && !main->Components().empty() && loader_ != nullptr && loader_->ui &&
           loader_->ui->progressTxt->Text() == "Starting the game";
  }
  bool Refused() { return CountLogged(LogLevel::Error, "LauncherLoader: the game is not started: ") > 0; }

  fs::path Hot(const std::string& file) const { return persistent / "GameRes" / file; }
  fs::path Packaged(const std::string& file) const { return streaming / file; }
  static Bytes ServerFile(const Tools::BuiltContent& content, const std::string& file) {
    return ReadBytes(fs::path(content.serverFolder) / file);
  }
  // Puts `bytes` in the package as `file`, its line appended to the packaged list.
  void Package(const std::string& file, const Bytes& bytes) {
    WriteBytes(Packaged(file), bytes);
    AppendLine(Packaged("list.settings"), LineOf(file, bytes));
  }
  // Puts `bytes` in the hot-update folder as `file`, recorded as downloaded unless `record` is false.
  void Download(const std::string& file, const Bytes& bytes, bool record = true) {
    WriteBytes(Hot(file), bytes);
    if (record) AppendLine(Hot("list.settings"), LineOf(file, bytes));
  }
  static void Flip(const fs::path& path) {
    Bytes bytes = ReadBytes(path);
    bytes[bytes.size() / 2] ^= 0x5a;
    WriteBytes(path, bytes);
  }
  std::string Tip(LauncherLoader* loader) const { return loader->ui->progressTxt->Text(); }
  std::string LoadedFrom(const std::string& name) { return "LauncherLoader: " + name + " from "; }
  // The start message's argument as the probe received it; empty when it received none.
  static std::any ProbeValues() {
    std::any values;
    if (Engine::SceneObject* main = Engine::SceneObject::Find("Main")) main->SendMessage("ReportInit", &values);
    return values;
  }
  static void ExpectBundlesUnloaded() {
    for (const char* name : {"plugins/protobuf-classes.bytes", "plugins/protobuf-serializer.bytes", kPlinthDemo})
      EXPECT_EQ(Engine::AssetBundle::FindLoaded(name), nullptr) << name;
  }

  // Every plugin file of the content as a recorded download.
  void DownloadAllPlugins() {
    for (const auto& record : HandOffContent().serverList)
      if (record.path.rfind("plugins/", 0) == 0) Download(record.path, ServerFile(HandOffContent(), record.path));
  }

  fs::path streaming;              // this test's streaming-assets folder
  LauncherLoader* loader_ = nullptr;  // null until Start
};

// A start value as "type:value", so that a wrong type reads as wrong as a wrong value.
std::string Render(const std::any& value) {
  if (!value.has_value()) return "null";
  if (const bool* flag = std::any_cast<bool>(&value)) return *flag ? "bool:true" : "bool:false";
  if (const std::string* text = std::any_cast<std::string>(&value)) return "text:" + *text;
  if (const auto* texts = std::any_cast<Strings>(&value)) {
    std::string joined = "texts:";
    for (const auto& text : *texts) joined += text + ";";
    return joined;
  }
  return std::string("other:") + value.type().name();
}

TEST_F(LauncherHandOffTest, HandsTheEighteenStartValuesToMainOfPlinthDemo) {
  // On the Android device of the fixture, whose package has no plugin files: they come from the download.
  Engine::Application::SetPlatform(Engine::Platform::AndroidDevice);
  Engine::Application::SetStreamingAssetsPath(LauncherTest::Content().package.streamingAssetsPath);
  DownloadAllPlugins();
  steps.CopyUpdaterResult = [](LauncherLoader& loader) {
    loader.whiteList = "white";
    loader.QAMaintainUrl = "https://qa.example.test";
    loader.WebSocketAddress = "wss://ws.example.test";
    loader.IsCompatibleVersion = true;
    loader.AppStoreURL = "https://store.example.test";
  };
  LauncherLoader* loader = Start({{"IsDropSend", true}, {"IsUseGMRechange", true}, {"IsCloseGuide", false},
                                  {"IsUseIMSDK", true}, {"IsTuoGuanLogin", true}, {"GuideInfo", "guide"}});
  ASSERT_TRUE(HandedOver());
  const std::any values = ProbeValues();
  const auto* array = std::any_cast<Core::ObjectArray>(&values);
  ASSERT_NE(array, nullptr) << values.type().name();
  Strings rendered;
  for (const auto& value : *array) rendered.push_back(Render(value));
  EXPECT_EQ(rendered, (Strings{"bool:true", "bool:true", "bool:false", "bool:true", "bool:false", "bool:true",
                               "bool:false", "bool:true", "bool:true", "text:guide",
                               "texts:https://cfg1.example.test;https://cfg2.example.test;", "text:white",
                               // 12: a device, although IsSaveGuideRequest is set.
                               "bool:false", "text:https://qa.example.test", "text:wss://ws.example.test", "bool:true",
                               "text:https://store.example.test", "null"}));
  int messages = 0;
  Engine::SceneObject::Find("Main")->SendMessage("ReportMessages", &messages);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(Engine::SceneObject::Find("Main")->Components().size(), 1u);
  // The probe reached a type of Protobuf-Classes, loaded before it.
  EXPECT_EQ(CountLogged(LogLevel::Log, "HandOffProbe: PlayerInfo{id=5, name=Probe, level=2}"), 1);
  for (const char* name : {"Protobuf-Classes", "Protobuf-Serializer", "Plinth-Demo"}) {
    const std::string path = Hot(PluginFileChecker::ListKey(std::string(name) + ".bytes")).string();
    EXPECT_EQ(CountLogged(LogLevel::Log, LoadedFrom(name) + path), 1) << name;
    EXPECT_EQ(LauncherLoader::AssemblyPath(name), path);
  }
  // Every image, the short one (unscrambled and wiped whole) and the long one included.
  EXPECT_EQ(Script::MetadataImages::LoadedCount(), 5u);
  EXPECT_EQ(Tip(loader), "Starting the game");
  const Strings reports = Reports();
  EXPECT_EQ(reports.back(), "ON_LOAD_DLL_FINISH");
  EXPECT_NE(reporter->Submitted().back().find("&is_key_loading_step=1&log_type=PageView"), std::string::npos);
  ExpectBundlesUnloaded();
  EXPECT_EQ(CountLogged(LogLevel::Error, ""), 0);
}

class ImageNumberingTest : public LauncherHandOffTest, public ::testing::WithParamInterface<std::pair<int, std::size_t>> {};

TEST_P(ImageNumberingTest, TheFirstMissingImageEndsTheImagesAndTheHandOverGoesOn) {
  const auto [missing, loaded] = GetParam();
  fs::remove(Packaged("plugins/aot_" + std::to_string(missing) + ".bytes"));
  Start();
  EXPECT_TRUE(HandedOver());
  EXPECT_EQ(Script::MetadataImages::LoadedCount(), loaded);
}

INSTANTIATE_TEST_SUITE_P(Images, ImageNumberingTest,
                         ::testing::Values(std::pair<int, std::size_t>{0, 0}, std::pair<int, std::size_t>{3, 3}),
                         [](const auto& info) { return "Missing" + std::to_string(info.param.first); });

}  // namespace

namespace Engine {
void PrintTo(Platform platform, std::ostream* out) { *out << (platform == Platform::Editor ? "Editor" : "Device"); }
}  // namespace Engine

namespace {

class DownloadedCopyTest : public LauncherHandOffTest, public ::testing::WithParamInterface<Engine::Platform> {};

TEST_P(DownloadedCopyTest, DownloadedFilesWinOverThePackageAndValue12IsSetOnlyInTheEditor) {
  Engine::Application::SetPlatform(GetParam());
  DownloadAllPlugins();
  // Listed packaged copies that could not run: only the downloaded ones can have been used.
  const std::string junk = "not a wrapped image";
  Package("plugins/aot_0.bytes", Bytes(junk.begin(), junk.end()));
  Package(kPlinthDemo, Bytes(junk.begin(), junk.end()));
  Start();
  ASSERT_TRUE(HandedOver());
  EXPECT_EQ(Script::MetadataImages::LoadedCount(), 5u);
  EXPECT_EQ(CountLogged(LogLevel::Log, LoadedFrom("Plinth-Demo") + Hot(kPlinthDemo).string()), 1);
  const std::any values = ProbeValues();
  const auto* array = std::any_cast<Core::ObjectArray>(&values);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(Render(array->at(12)), GetParam() == Engine::Platform::Editor ? "bool:true" : "bool:false");
}

INSTANTIATE_TEST_SUITE_P(Platforms, DownloadedCopyTest,
                         ::testing::Values(Engine::Platform::DesktopPlayer, Engine::Platform::Editor),
                         [](const auto& info) { return info.param == Engine::Platform::Editor ? "Editor" : "Device"; });

TEST_F(LauncherHandOffTest, TheEntryTypeIsTakenOnlyFromPlinthDemo) {
  // The assembly in the place of Protobuf-Serializer registers a "Main" of its own.
  Package("plugins/protobuf-serializer.bytes", ServerFile(Variant("decoy"), "plugins/protobuf-serializer.bytes"));
  Start();
  ASSERT_TRUE(HandedOver());
  EXPECT_EQ(CountLogged(LogLevel::Error, "HandOffDecoy: Main made"), 0);
  const std::any values = ProbeValues();
  EXPECT_NE(std::any_cast<Core::ObjectArray>(&values), nullptr);
}

struct TamperCase {
  const char* label;
  const char* file;
  std::vector<const char*> record;  // the download record's lines for the file: "good", "stale"; empty: unrecorded
  bool flip;                        // the downloaded file is changed after it was recorded
  bool hotUsed;                     // the downloaded copy passes the check
};

void PrintTo(const TamperCase& c, std::ostream* out) { *out << c.label; }

class DownloadCheckTest : public LauncherHandOffTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(DownloadCheckTest, ADownloadThatDoesNotMatchItsLatestRecordIsDeletedAndThePackagedCopyRuns) {
  const TamperCase& c = GetParam();
  const Bytes good = ServerFile(HandOffContent(), c.file);
  Bytes stale = good;
  stale.push_back(0);
  Download(c.file, good, false);
  for (const char* line : c.record) AppendLine(Hot("list.settings"), LineOf(c.file, std::string(line) == "good" ? good : stale));
  if (c.flip) Flip(Hot(c.file));
  Start();
  ASSERT_TRUE(HandedOver());
  EXPECT_EQ(fs::exists(Hot(c.file)), c.hotUsed);
  EXPECT_EQ(CountLogged(LogLevel::Error, Hot(c.file).string() + (c.record.empty() ? " is not listed in the download record"
                                                                                  : " does not match the download record")),
            c.hotUsed ? 0 : 1);
  if (std::string(c.file) == kPlinthDemo)
    EXPECT_EQ(CountLogged(LogLevel::Log, LoadedFrom("Plinth-Demo") + (c.hotUsed ? Hot(c.file) : Packaged(c.file)).string()), 1);
  else
    EXPECT_EQ(Script::MetadataImages::LoadedCount(), 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DownloadCheckTest,
    ::testing::Values(TamperCase{"TamperedAssembly", kPlinthDemo, {"good"}, true, false},
                      TamperCase{"UnrecordedAssembly", kPlinthDemo, {}, false, false},
                      TamperCase{"TamperedImage", kImage1, {"good"}, true, false},
                      TamperCase{"UnrecordedImage", kImage1, {}, false, false},
                      TamperCase{"StaleThenCurrentLine", kPlinthDemo, {"stale", "good"}, false, true},
                      TamperCase{"CurrentThenStaleLine", kPlinthDemo, {"good", "stale"}, false, false}),
    [](const auto& info) { return info.param.label; });

struct RefusalCase {
  const char* label;
  const char* file;
  bool download;      // a tampered copy in the hot-update folder
  const char* package;  // the packaged copy: "tampered", "unlisted" or "none"
  const char* reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

class NoUsableCopyTest : public LauncherHandOffTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NoUsableCopyTest, WithoutAUsableCopyTheClientDoesNotHandOverAndSaysWhy) {
  const RefusalCase& c = GetParam();
  if (c.download) {
    Download(c.file, ServerFile(HandOffContent(), c.file));
    Flip(Hot(c.file));
  }
  const std::string package = c.package;
  if (package == "tampered") Flip(Packaged(c.file));
  if (package == "none") fs::remove(Packaged(c.file));
  if (package == "unlisted") {
    std::ifstream in(Packaged("list.settings"));
    std::string text, line;
    while (std::getline(in, line))
      if (line.rfind(std::string(c.file) + "|", 0) != 0) text += line + "\n";
    in.close();
    std::ofstream(Packaged("list.settings"), std::ios::trunc) << text;
  }
  LauncherLoader* loader = Start();
  EXPECT_FALSE(HandedOver());
  EXPECT_EQ(CountLogged(LogLevel::Error, "LauncherLoader: the game is not started: "), 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, c.reason), c.download ? 2 : 1);
  EXPECT_EQ(Tip(loader).rfind("The game cannot start: ", 0), 0u) << Tip(loader);
  EXPECT_NE(Tip(loader).find(c.reason), std::string::npos) << Tip(loader);
  EXPECT_FALSE(ProbeValues().has_value());
  EXPECT_FALSE(fs::exists(Hot(c.file)));
}

INSTANTIATE_TEST_SUITE_P(
    Copies, NoUsableCopyTest,
    ::testing::Values(
        RefusalCase{"BothAssembliesTampered", kPlinthDemo, true, "tampered", "does not match"},
        RefusalCase{"BothImagesTampered", kImage1, true, "tampered", "does not match"},
        RefusalCase{"PackagedAssemblyUnlisted", kPlinthDemo, false, "unlisted", "is not listed in the packaged file list"},
        RefusalCase{"TamperedDownloadNoPackagedCopy", kImage1, true, "none", "aot_1.bytes"}),
    [](const auto& info) { return info.param.label; });

TEST_F(LauncherHandOffTest, APackageWithoutAFileListHandsOverWithItsOwnCopies) {
  ASSERT_TRUE(fs::remove(Packaged("list.settings")));
  // A download that does not match its record is still refused; the packaged copy runs in its place.
  Download(kPlinthDemo, ServerFile(HandOffContent(), kPlinthDemo));
  Flip(Hot(kPlinthDemo));
  Start();
  ASSERT_TRUE(HandedOver());
  EXPECT_EQ(Script::MetadataImages::LoadedCount(), 5u);
  EXPECT_EQ(CountLogged(LogLevel::Log, LoadedFrom("Plinth-Demo") + Packaged(kPlinthDemo).string()), 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, Hot(kPlinthDemo).string() + " does not match the download record"), 1);
  EXPECT_FALSE(fs::exists(Hot(kPlinthDemo)));
  EXPECT_EQ(CountLogged(LogLevel::Log, "the package has no file list"), 1);
}

TEST_F(LauncherHandOffTest, AnOverlongDigestInTheDownloadRecordIsQuotedBounded) {
  Download(kPlinthDemo, ServerFile(HandOffContent(), kPlinthDemo), false);
  AppendLine(Hot("list.settings"), std::string(kPlinthDemo) + "|" + std::string(100000, 'a') + "|5");
  Start();
  ASSERT_TRUE(HandedOver());
  int quoted = 0;
  for (const auto& line : Lines())
    if (line.message.find(" does not match the download record") != std::string::npos) {
      ++quoted;
      EXPECT_LT(line.message.size(), 1024u);
      EXPECT_NE(line.message.find("more bytes"), std::string::npos);
    }
  EXPECT_EQ(quoted, 1);
}

TEST_F(LauncherHandOffTest, ABundleChangedAfterItsCheckIsNotWhatRuns) {
  Download(kPlinthDemo, ServerFile(HandOffContent(), kPlinthDemo));
  loader_ = StartLauncher({{"IsUseAssetBundle", true}});
  // The bundles were read and checked inside the frame that filled the bar; their loads are still in flight.
  for (int i = 0; i < 300 && !Engine::SceneObject::Find("Main"); ++i) Frame();
  ASSERT_NE(Engine::SceneObject::Find("Main"), nullptr);
  ASSERT_FALSE(HandedOver());
  WriteBytes(Hot(kPlinthDemo), ServerFile(Variant("no-main"), kPlinthDemo));
  for (int i = 0; i < 100 && !HandedOver() && !Refused(); ++i) {
    Frame();
    Runtime::ThreadPool::WaitForIdle();
  }
  EXPECT_TRUE(HandedOver());
  EXPECT_TRUE(ProbeValues().has_value());
}

struct FailureCase {
  const char* label;
  const char* file;     // a plugin file replaced in the package (listed) or removed
  const char* variant;  // the server tree whose copy replaces it; "junk": unusable bytes; "": removed
  const char* reason;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

class UnusableCodeTest : public LauncherHandOffTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UnusableCodeTest, CodeThatCannotBeLoadedEndsTheStartWithItsReason) {
  const FailureCase& c = GetParam();
  const std::string variant = c.variant;
  const std::string junk = "neither a wrapped image nor a bundle";
  if (variant.empty()) fs::remove(Packaged(c.file));
  else if (variant == "junk") Package(c.file, Bytes(junk.begin(), junk.end()));
  else Package(c.file, ServerFile(Variant(variant), c.file));
  LauncherLoader* loader = Start();
  ASSERT_TRUE(Refused());
  EXPECT_FALSE(HandedOver());
  EXPECT_EQ(CountLogged(LogLevel::Error, "LauncherLoader: the game is not started: "), 1);
  EXPECT_EQ(CountLogged(LogLevel::Error, c.reason), 1) << c.reason;
  EXPECT_NE(Tip(loader).find(c.reason), std::string::npos) << Tip(loader);
  EXPECT_FALSE(ProbeValues().has_value());
  ExpectBundlesUnloaded();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UnusableCodeTest,
    ::testing::Values(
        FailureCase{"ImageNotUnwrapped", kImage1, "junk", "/plugins/aot_1.bytes cannot be unwrapped"},
        FailureCase{"BundleMissing", "plugins/protobuf-serializer.bytes", "",
                    "the assembly bundle plugins/protobuf-serializer.bytes is missing"},
        FailureCase{"BundleNotLoaded", kPlinthDemo, "junk", "/plugins/plinth-demo.bytes cannot be loaded"},
        FailureCase{"NoTextAsset", kPlinthDemo, "no-text", "holds no text asset Plinth-Demo.bytes"},
        FailureCase{"NotAnAssembly", kPlinthDemo, "junk-assembly", "the assembly Plinth-Demo from "},
        FailureCase{"NoMainType", kPlinthDemo, "no-main", "the assembly Plinth-Demo has no type Main"}),
    [](const auto& info) { return info.param.label; });

TEST_F(LauncherHandOffTest, TheDemoMainReportsItsValuesAndUsesTheFramework) {
  Package(kPlinthDemo, ServerFile(Variant("demo"), kPlinthDemo));
  Start();
  ASSERT_TRUE(HandedOver());
  EXPECT_EQ(CountLogged(LogLevel::Log, "Main: [0] IsUseAssetBundle = true"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Main: [7] FromLauncher = true"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Main: [10] webAddress = [\"https://cfg1.example.test\", \"https://cfg2.example.test\"]"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Main: [17] UdpSocketAddress = null"), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Main: loaded from " + Packaged(kPlinthDemo).string()), 1);
  EXPECT_EQ(CountLogged(LogLevel::Log, "Main: Protobuf-Serializer wrote PlayerInfo{id=7, name=Ada, level=3} as "
                                       "0807120341646118" "03, read back PlayerInfo{id=7, name=Ada, level=3}"),
            1);
  for (int i = 0; i < 300 && CountLogged(LogLevel::Log, "Main: loaded Updated") + CountLogged(LogLevel::Error, "Main: failed") < 2; ++i) {
    Frame();
    Runtime::ThreadPool::WaitForIdle();
  }
  EXPECT_EQ(CountLogged(LogLevel::Log, "Main: loaded Updated"), 1);
  // Not in the package and no content server: the on-demand download fails.
  EXPECT_EQ(CountLogged(LogLevel::Error, "Main: failed to load Demo/OnDemand"), 1);
}

}  // namespace
