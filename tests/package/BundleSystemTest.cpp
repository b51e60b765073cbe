// The package file index: layouts, precedence, what is indexed, archive faults, lookups and opening.
#include "package/BundleSystem.h"

#include "package/BundleStreamFile.h"
#include "platform/android/JavaClass.h"
#include "platform/android/JavaHandle.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/JavaValue.h"
#include "platform/android/PlayerActivity.h"
#include "platform/engine/Application.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FileStream.h"
#include "tests/package/PackageFixtures.h"
#include "tests/support/EngineFixture.h"
#include "tools/PackageBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <unordered_map>

namespace {

using namespace PackageFixtures;
using Access = Core::BundleSystemTestAccess;
using Core::BundleSystem;
using Engine::Application;
using Engine::Platform;

constexpr const char* kPackageName = "com.example.game";

class BundleSystemTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    folder_ = TestFolder();
  }

  // An Android device with this package installed.
  void InstallDevice(const std::string& packagePath, const std::string& streamingAssetsPath) {
    Application::SetPlatform(Platform::AndroidDevice);
    Application::SetStreamingAssetsPath(streamingAssetsPath);
    Android::PlayerActivity::Install({packagePath, kPackageName, 7});
  }
  void InstallDevice(const Tools::BuiltPackage& built) { InstallDevice(built.packagePath, built.streamingAssetsPath); }

  std::string Url(const std::string& path) { return Application::StreamingAssetsPath() + "/" + path; }

  Bytes ReadPackaged(const std::string& path, bool encrypted = false) {
    auto stream = BundleSystem::Open(Url(path), encrypted);
    return ReadAll(*stream, 4096);
  }

  // Game files below `name`/ under the test folder, from a path -> bytes table.
  std::string GameFolder(const std::string& name, const std::map<std::string, Bytes>& files) {
    for (const auto& [path, bytes] : files) WriteFile(folder_ / name / path, bytes);
    fs::create_directories(folder_ / name);
    return (folder_ / name).string();
  }

  fs::path folder_;
};

// Checks that `entries` indexes exactly the stored, unencrypted files under "assets/" (outside
// "assets/bin/") that libzip finds in `archive`, and that each reads as libzip reads it.
void ExpectIndexMatchesLibzip(const fs::path& archive, const BundleSystem::EntryMap* entries,
                              const std::shared_ptr<Core::SharedFileStream>& stream) {
  SCOPED_TRACE(archive.string());
  ASSERT_NE(entries, nullptr);
  ASSERT_NE(stream, nullptr);
  std::set<std::string> expected;
  const auto libzip = LibzipEntries(archive);
  for (const auto& [name, entry] : libzip) {
    if (entry.method != 0 || entry.encrypted || name.back() == '/') continue;
    if (name.size() <= 7 || name.rfind("assets/", 0) != 0 || name.rfind("assets/bin/", 0) == 0) continue;
    expected.insert(name.substr(7));
  }
  std::set<std::string> indexed;
  for (const auto& [key, entry] : *entries) {
    indexed.insert(entry.name);
    EXPECT_EQ(key, BundleSystem::GetKey(entry.name)) << entry.name;
    Core::BundleStreamEntry reader(stream, entry.offset, entry.size, false);
    const auto found = libzip.find("assets/" + entry.name);
    ASSERT_NE(found, libzip.end()) << entry.name;
    EXPECT_EQ(ReadAll(reader), found->second.bytes) << entry.name;
  }
  EXPECT_EQ(indexed, expected);
}

// Indexes an archive file directly, as AppendZipArchive does.
std::unique_ptr<BundleSystem::EntryMap> Index(const fs::path& archive) {
  std::shared_ptr<Core::SharedFileStream> stream;
  std::unique_ptr<BundleSystem::EntryMap> entries;
  BundleSystem::AppendZipArchive(archive.string(), stream, entries);
  return entries;
}

// The message of what indexing `archive` raises, with its inner failure after " / ".
std::string IndexFailure(const fs::path& archive) {
  std::shared_ptr<Core::SharedFileStream> stream;
  std::unique_ptr<BundleSystem::EntryMap> entries;
  try {
    BundleSystem::AppendZipArchive(archive.string(), stream, entries);
  } catch (const Runtime::IOException& e) {
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(entries, nullptr);
    return e.InnerMessage().empty() ? e.what() : std::string(e.what()) + " / " + e.InnerMessage();
  } catch (const std::exception& e) {
    EXPECT_EQ(stream, nullptr);
    return e.what();
  }
  return "no failure";
}

TEST(BundleSystemKeyTest, KeyHashRunsOverUtf16CodeUnits) {
  EXPECT_EQ(BundleSystem::GetKey(""), 371857150);
  EXPECT_EQ(BundleSystem::GetKey("abc"), 1099313834);
  EXPECT_EQ(BundleSystem::GetKey("a.bytes"), -485146156);
  // Values computed over UTF-16 by an independent implementation: a text beyond ASCII, a surrogate pair.
  EXPECT_EQ(BundleSystem::GetKey("\xE8\xB5\x84\xE6\xBA\x90/\xE5\x9B\xBE.bytes"), 1804788002);  // 资源/图.bytes
  EXPECT_EQ(BundleSystem::GetKey("\xF0\x9F\x98\x80.bytes"), 707081898);
  // A zero unit ends the walk; an invalid byte counts as U+FFFD.
  EXPECT_EQ(BundleSystem::GetKey(std::string("a\0bc", 4)), BundleSystem::GetKey("a"));
  EXPECT_EQ(BundleSystem::GetKey("\xFF"), 372001873);
}

TEST_F(BundleSystemTest, EveryLayoutIndexesItsGameFilesAsLibzipReadsThem) {
  const std::map<std::string, Bytes> base = {{"shared.bytes", Bytes{'b'}}, {"base_only.bytes", Pattern(300, 1)}};
  const std::map<std::string, Bytes> game = {{"shared.bytes", Bytes{'g'}},
                                             {"game_and_patch.bytes", Bytes{'g'}},
                                             {"ui/logo.png", Pattern(100000, 2)},
                                             {"empty.bytes", {}},
                                             {"\xE8\xB5\x84\xE6\xBA\x90/\xE5\x9B\xBE.bytes", Pattern(10, 3)}};
  const std::map<std::string, Bytes> patch = {{"shared.bytes", Bytes{'p'}},
                                              {"game_and_patch.bytes", Bytes{'p'}},
                                              {"patch_only.bytes", Pattern(50, 4)}};
  for (const auto layout : {Tools::PackageLayout::Single, Tools::PackageLayout::Expansion, Tools::PackageLayout::Split}) {
    SCOPED_TRACE(static_cast<int>(layout));
    Access::Reset();
    Tools::PackageOptions options;
    options.layout = layout;
    options.outputFolder = (folder_ / ("out" + std::to_string(static_cast<int>(layout)))).string();
    options.baseFiles = GameFolder("base", base);
    options.gameFiles = GameFolder("game", game);
    options.patchFiles = GameFolder("patch", patch);
    options.packageName = kPackageName;
    options.zip64 = layout == Tools::PackageLayout::Split;  // Zip64 local headers in one of the three
    const Tools::BuiltPackage built = Tools::BuildPackage(options);
    InstallDevice(built);

    BundleSystem::Initialize();
    EXPECT_EQ(Android::JavaHandle::LiveCount(), 0);
    EXPECT_EQ(Access::PackagePath(), built.packagePath);
    EXPECT_EQ(Access::VersionCode(), 7);

    ExpectIndexMatchesLibzip(built.archives[0], Access::Base(), Access::BaseStream());
    if (layout == Tools::PackageLayout::Single) {
      EXPECT_EQ(Access::MainStream(), nullptr);
      EXPECT_EQ(Access::PatchStream(), nullptr);
    } else {
      ASSERT_EQ(built.archives.size(), 3u);
      ExpectIndexMatchesLibzip(built.archives[1], Access::Main(), Access::MainStream());
      ExpectIndexMatchesLibzip(built.archives[2], Access::Patch(), Access::PatchStream());
    }

    // Patch over main over base; the single layout holds one copy of each path.
    EXPECT_EQ(ReadPackaged("shared.bytes"), Bytes{'p'});
    EXPECT_EQ(ReadPackaged("game_and_patch.bytes"), Bytes{'p'});
    EXPECT_EQ(ReadPackaged("base_only.bytes"), base.at("base_only.bytes"));
    EXPECT_EQ(ReadPackaged("patch_only.bytes"), patch.at("patch_only.bytes"));
    for (const auto& [path, bytes] : game) {
      if (path == "shared.bytes" || path == "game_and_patch.bytes") continue;
      EXPECT_EQ(ReadPackaged(path), bytes) << path;
      EXPECT_TRUE(BundleSystem::Exists(Url(path))) << path;
    }
    // The streaming-assets prefix is matched ignoring case.
    std::string upper = Url("base_only.bytes");
    for (std::size_t i = 0; i < 8; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
    EXPECT_TRUE(BundleSystem::Exists(upper));
    // Entries the base package holds but does not index.
    EXPECT_FALSE(BundleSystem::Exists(Url("bin/Data/engine.data")));
    EXPECT_FALSE(BundleSystem::Exists(Url("../AndroidManifest.xml")));
  }
}

TEST_F(BundleSystemTest, InitializeAsksTheAndroidSideOnceAndReleasesEveryHandle) {
  Tools::PackageOptions options;
  options.outputFolder = (folder_ / "out").string();
  options.gameFiles = GameFolder("game", {{"a.bytes", Bytes{1, 2, 3}}});
  const Tools::BuiltPackage built = Tools::BuildPackage(options);

  // Off Android nothing is indexed and the Android side is not asked (there is none installed).
  Application::SetStreamingAssetsPath(built.streamingAssetsPath);
  for (const Platform platform : {Platform::DesktopPlayer, Platform::Editor}) {
    Application::SetPlatform(platform);
    EXPECT_NO_THROW(BundleSystem::Initialize());
    EXPECT_EQ(Access::BaseStream(), nullptr);
  }

  // An Android side that fails late in the queries: the failure reaches the caller and no handle
  // stays behind.
  Application::SetPlatform(Platform::AndroidDevice);
  auto manager = Android::JavaClass::Create("android.content.pm.PackageManager");
  manager->AddMethod("getPackageInfo", [](Android::JavaObject&, const Android::JavaArgs&) -> Android::JavaValue {
    throw Android::JavaException("android.content.pm.PackageManager$NameNotFoundException", kPackageName);
  });
  auto activity = Android::JavaClass::Create("android.app.Activity");
  activity->AddMethod("getPackageResourcePath", [&](Android::JavaObject&, const Android::JavaArgs&) -> Android::JavaValue {
    return built.packagePath;
  });
  activity->AddMethod("getPackageName", [](Android::JavaObject&, const Android::JavaArgs&) -> Android::JavaValue {
    return std::string(kPackageName);
  });
  activity->AddMethod("getPackageManager", [manager](Android::JavaObject&, const Android::JavaArgs&) -> Android::JavaValue {
    return Android::JavaObject::Create(manager);
  });
  auto player = Android::JavaClass::Create(Android::PlayerActivity::PlayerClassName);
  player->SetStaticField("currentActivity", Android::JavaObject::Create(activity));
  Android::JavaRegistry::Register(player);
  EXPECT_THROW(BundleSystem::Initialize(), Android::JavaException);
  EXPECT_EQ(Android::JavaHandle::LiveCount(), 0);
  EXPECT_EQ(Access::VersionCode(), 0);

  InstallDevice(built);
  BundleSystem::Initialize();
  EXPECT_EQ(Android::JavaHandle::LiveCount(), 0);
  EXPECT_EQ(ReadPackaged("a.bytes"), (Bytes{1, 2, 3}));
  // Asked once: a second run needs no Android side and keeps the open archives.
  const auto baseStream = Access::BaseStream();
  Android::JavaRegistry::Reset();
  EXPECT_NO_THROW(BundleSystem::Initialize());
  EXPECT_EQ(Access::BaseStream(), baseStream);
}

TEST_F(BundleSystemTest, CorruptPatchArchiveLeavesTheBasePackageWorking) {
  Tools::PackageOptions options;
  options.layout = Tools::PackageLayout::Expansion;
  options.outputFolder = (folder_ / "out").string();
  options.packageName = kPackageName;
  options.baseFiles = GameFolder("base", {{"base.bytes", Bytes{'b'}}, {"both.bytes", Bytes{'b'}}});
  options.gameFiles = GameFolder("game", {{"both.bytes", Bytes{'m'}}});
  options.patchFiles = GameFolder("patch", {{"patch.bytes", Bytes{'p'}}});
  const Tools::BuiltPackage built = Tools::BuildPackage(options);
  Bytes patch = ReadFile(built.archives[2]);
  patch.resize(patch.size() - 22);  // no end record any more
  WriteFile(built.archives[2], patch);
  InstallDevice(built);

  EXPECT_NO_THROW(BundleSystem::Initialize());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "CDCorrupt"), 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "SignatureConstant"), 1);
  // Main and patch are left out together; the base package serves what it holds.
  EXPECT_EQ(Access::MainStream(), nullptr);
  EXPECT_EQ(Access::PatchStream(), nullptr);
  EXPECT_EQ(Access::Main(), nullptr);
  EXPECT_EQ(ReadPackaged("base.bytes"), Bytes{'b'});
  EXPECT_EQ(ReadPackaged("both.bytes"), Bytes{'b'});
  EXPECT_FALSE(BundleSystem::Exists(Url("patch.bytes")));

  // A corrupt base package is the caller's failure, and leaves its slot empty for another try.
  Access::Reset();
  Bytes base = ReadFile(built.packagePath);
  base.resize(base.size() - 22);
  WriteFile(built.packagePath, base);
  EXPECT_THROW(BundleSystem::Initialize(), Runtime::IOException);
  EXPECT_EQ(Access::BaseStream(), nullptr);
}

TEST_F(BundleSystemTest, SecondaryArchivePathsComeFromTheStreamingAssetsPath) {
  Tools::PackageOptions options;
  options.outputFolder = (folder_ / "out").string();
  options.gameFiles = GameFolder("game", {{"a.bytes", Bytes{'a'}}});
  const Tools::BuiltPackage built = Tools::BuildPackage(options);
  // An expansion path without its "!/assets" end cannot name the main archive: the failure is logged.
  InstallDevice(built.packagePath, "jar:file://" + (folder_ / "Android/obb/x/main.1.x.obb").string());
  EXPECT_NO_THROW(BundleSystem::Initialize());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "ArgumentOutOfRangeException"), 1);
  EXPECT_NE(Access::BaseStream(), nullptr);
  // A path without ".apk!" names no split packages: nothing else is opened, nothing logged.
  Access::Reset();
  InstallDevice(built.packagePath, "jar:file://" + folder_.string() + "/streaming!/assets");
  EXPECT_NO_THROW(BundleSystem::Initialize());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "Exception"), 1);
  EXPECT_EQ(Access::MainStream(), nullptr);
}

TEST_F(BundleSystemTest, OnlyStoredFilesUnderAssetsOutsideBinAreIndexed) {
  // Info-ZIP writes folder entries, a deflated file and stored files.
  WriteText(folder_ / "tree/assets/deflated.txt", std::string(5000, 'z'));
  WriteFile(folder_ / "tree/assets/stored.bytes", Pattern(700, 1));
  WriteFile(folder_ / "tree/assets/sub/deep.bytes", Pattern(70, 2));
  WriteFile(folder_ / "tree/assets/bin/Data/x.bytes", Pattern(7, 3));
  WriteFile(folder_ / "tree/assetsX.bytes", Pattern(7, 4));
  WriteFile(folder_ / "tree/other/assets/y.bytes", Pattern(7, 5));
  ASSERT_EQ(RunCommand(folder_ / "tree", "zip -q -9 ../mixed.zip assets/deflated.txt"), 0) << "Info-ZIP zip is needed";
  ASSERT_EQ(RunCommand(folder_ / "tree", "zip -q -0 -r ../mixed.zip assets/stored.bytes assets/sub assets/bin assetsX.bytes other"), 0);
  std::shared_ptr<Core::SharedFileStream> stream;
  std::unique_ptr<BundleSystem::EntryMap> entries;
  ASSERT_TRUE(BundleSystem::AppendZipArchive((folder_ / "mixed.zip").string(), stream, entries));
  ExpectIndexMatchesLibzip(folder_ / "mixed.zip", entries.get(), stream);
  std::set<std::string> names;
  for (const auto& [key, entry] : *entries) names.insert(entry.name);
  EXPECT_EQ(names, (std::set<std::string>{"stored.bytes", "sub/deep.bytes"}));

  // A missing archive leaves the slot empty.
  EXPECT_FALSE(BundleSystem::AppendZipArchive((folder_ / "none.zip").string(), stream, entries));
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(entries, nullptr);
}

TEST_F(BundleSystemTest, EmptyArchiveIndexesNothing) {
  RunPython(folder_, "import zipfile\nzipfile.ZipFile('empty.zip', 'w').close()\n");
  const auto entries = Index(folder_ / "empty.zip");
  ASSERT_NE(entries, nullptr);
  EXPECT_TRUE(entries->empty());
}

// Python writes stored entries; the test then marks one as deflated and one as encrypted in the central
// directory, keeping both sizes equal.
TEST_F(BundleSystemTest, DeflatedOrEncryptedEntriesWithEqualSizesAreNotIndexed) {
  RunPython(folder_, R"PY(
import zipfile
with zipfile.ZipFile('marked.zip', 'w', zipfile.ZIP_STORED) as z:
    for name in ('deflated', 'encrypted', 'plain'):
        z.writestr('assets/%s.bytes' % name, name.encode() * 20)
)PY");
  Bytes bytes = ReadFile(folder_ / "marked.zip");
  const std::size_t deflated = CentralHeaderOf(bytes, "assets/deflated.bytes");
  const std::size_t encrypted = CentralHeaderOf(bytes, "assets/encrypted.bytes");
  ASSERT_NE(deflated, std::string::npos);
  ASSERT_NE(encrypted, std::string::npos);
  Put16(bytes, deflated + 10, 8);                       // method: deflated
  Put16(bytes, encrypted + 8, bytes[encrypted + 8] | 1);  // general purpose bit 0: encrypted
  WriteFile(folder_ / "marked.zip", bytes);
  const auto entries = Index(folder_ / "marked.zip");
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ(entries->begin()->second.name, "plain.bytes");
}

// Two short paths with the same key, found by a birthday search.
std::pair<std::string, std::string> CollidingPaths() {
  std::unordered_map<std::int32_t, std::string> seen;
  for (int i = 0;; ++i) {
    const std::string path = "c" + std::to_string(i) + ".bytes";
    auto [slot, added] = seen.emplace(BundleSystem::GetKey(path), path);
    if (!added) return {slot->second, path};
  }
}

TEST_F(BundleSystemTest, HashCollisionDoesNotOpenAnotherFile) {
  const auto [first, second] = CollidingPaths();
  ASSERT_EQ(BundleSystem::GetKey(first), BundleSystem::GetKey(second));

  Tools::PackageOptions options;
  options.layout = Tools::PackageLayout::Expansion;
  options.outputFolder = (folder_ / "out").string();
  options.packageName = kPackageName;
  options.baseFiles = GameFolder("base", {{first, Bytes{'1'}}});
  InstallDevice(Tools::BuildPackage(options));
  BundleSystem::Initialize();
  EXPECT_EQ(ReadPackaged(first), Bytes{'1'});
  Core::BundleSystem::ZipEntry entry;
  std::shared_ptr<Core::SharedFileStream> stream;
  EXPECT_FALSE(BundleSystem::TryGetZipEntry(Url(second), entry, stream));
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(entry.size, 0);
  EXPECT_FALSE(BundleSystem::Exists(Url(second)));
  EXPECT_THROW(BundleSystem::Open(Url(second), false), Runtime::IOException);

  // The colliding path in the patch archive does not hide the other path in the main archive.
  Access::Reset();
  options.baseFiles.clear();
  options.gameFiles = GameFolder("game", {{second, Bytes{'2'}}});
  options.patchFiles = GameFolder("patch", {{first, Bytes{'1'}}});
  InstallDevice(Tools::BuildPackage(options));
  BundleSystem::Initialize();
  EXPECT_EQ(ReadPackaged(first), Bytes{'1'});
  EXPECT_EQ(ReadPackaged(second), Bytes{'2'});
}

// A 32-bit key is shared by two of 70,000 paths more often than not: such paths must not fail the
// archive, since the kept names tell them apart.
TEST_F(BundleSystemTest, CollidingPathsOfOneArchiveAreBothIndexed) {
  const auto [first, second] = CollidingPaths();
  Tools::PackageOptions options;
  options.outputFolder = (folder_ / "out").string();
  options.gameFiles = GameFolder("game", {{first, Bytes{'1'}}, {second, Bytes{'2'}}});
  InstallDevice(Tools::BuildPackage(options));
  BundleSystem::Initialize();
  ASSERT_NE(Access::Base(), nullptr);
  EXPECT_EQ(Access::Base()->count(BundleSystem::GetKey(first)), 2u);
  EXPECT_EQ(ReadPackaged(first), Bytes{'1'});
  EXPECT_EQ(ReadPackaged(second), Bytes{'2'});
}

TEST_F(BundleSystemTest, OpenOfAMissingPackagedPathFailsOnAndroidAndFallsBackInTheEditor) {
  Tools::PackageOptions options;
  options.outputFolder = (folder_ / "out").string();
  options.gameFiles = GameFolder("game", {{"a.bytes", Bytes{'a'}}});
  InstallDevice(Tools::BuildPackage(options));
  BundleSystem::Initialize();
  const std::string missing = Url("missing/file.bytes");
  try {
    BundleSystem::Open(missing, true);
    ADD_FAILURE() << "no failure";
  } catch (const Runtime::IOException& e) {
    EXPECT_EQ(std::string(e.what()), "File Not found:" + missing);
  }
  EXPECT_FALSE(BundleSystem::Exists(missing));
  // The streaming-assets path alone names no file.
  Core::BundleSystem::ZipEntry entry;
  std::shared_ptr<Core::SharedFileStream> stream;
  EXPECT_FALSE(BundleSystem::TryGetZipEntry(Application::StreamingAssetsPath(), entry, stream));

  // Any other path is a loose file, on Android too.
  const fs::path loose = folder_ / "GameRes" / "loose.bytes";
  WriteFile(loose, Pattern(30, 9));
  EXPECT_TRUE(BundleSystem::Exists(loose.string()));
  EXPECT_EQ(ReadAll(*BundleSystem::Open(loose.string(), false)), Pattern(30, 9));
  EXPECT_THROW(BundleSystem::Open((folder_ / "GameRes" / "none").string(), false), Runtime::FileNotFoundException);

  // The editor reads a packaged path that no archive holds as a loose file.
  Access::Reset();
  Application::SetPlatform(Platform::Editor);
  Application::SetStreamingAssetsPath((folder_ / "StreamingAssets").string());
  WriteFile(folder_ / "StreamingAssets" / "ui" / "x.bytes", Pattern(40, 8));
  EXPECT_TRUE(BundleSystem::Exists(Url("ui/x.bytes")));
  EXPECT_EQ(ReadAll(*BundleSystem::Open(Url("ui/x.bytes"), false)), Pattern(40, 8));
  EXPECT_FALSE(BundleSystem::Exists(Url("ui/y.bytes")));
  EXPECT_THROW(BundleSystem::Open(Url("ui/y.bytes"), false), Runtime::FileNotFoundException);
}

TEST_F(BundleSystemTest, Zip64ArchivesOfPythonAndInfoZipAreIndexed) {
  // Python: more than 65,535 entries (Zip64 end records), some with Zip64 local headers only.
  RunPython(folder_, R"PY(
import zipfile
with zipfile.ZipFile('many.zip', 'w', zipfile.ZIP_STORED) as z:
    for i in range(70000):
        name = 'assets/many/%05d.bytes' % i
        data = ('%d;' % i).encode() * (i % 5 + 1)
        if i % 997 == 0:
            with z.open(name, 'w', force_zip64=True) as f:
                f.write(data)
        else:
            z.writestr(name, data)
    z.writestr('assets/bin/Data/skip', b'not indexed')
)PY");
  const Bytes many = ReadFile(folder_ / "many.zip");
  const std::size_t end = LastSignature(many, 0x06054B50);
  ASSERT_NE(end, std::string::npos);
  ASSERT_EQ(many[end + 10] | (many[end + 11] << 8), 0xFFFF) << "expected the classic count to overflow";
  std::shared_ptr<Core::SharedFileStream> stream;
  std::unique_ptr<BundleSystem::EntryMap> entries;
  ASSERT_TRUE(BundleSystem::AppendZipArchive((folder_ / "many.zip").string(), stream, entries));
  EXPECT_EQ(entries->size(), 70000u);
  ExpectIndexMatchesLibzip(folder_ / "many.zip", entries.get(), stream);

  // Info-ZIP's forced Zip64: overflowed sizes in central headers, Zip64 end records.
  WriteFile(folder_ / "tree/assets/a.bytes", Pattern(3000, 1));
  WriteFile(folder_ / "tree/assets/b/c.bytes", Pattern(5, 2));
  ASSERT_EQ(RunCommand(folder_ / "tree", "zip -q -0 -fz -r ../forced.zip assets"), 0) << "Info-ZIP zip is needed";
  ASSERT_TRUE(BundleSystem::AppendZipArchive((folder_ / "forced.zip").string(), stream, entries));
  EXPECT_EQ(entries->size(), 2u);
  ExpectIndexMatchesLibzip(folder_ / "forced.zip", entries.get(), stream);
}

TEST_F(BundleSystemTest, DirectoryFaultsFailTheArchive) {
  RunPython(folder_, R"PY(
import zipfile, warnings
warnings.simplefilter('ignore')
with zipfile.ZipFile('small.zip', 'w', zipfile.ZIP_STORED) as z:
    for name in 'abc':
        z.writestr('assets/%s.bytes' % name, name.encode() * 100)
with zipfile.ZipFile('twice.zip', 'w', zipfile.ZIP_STORED) as z:
    z.writestr('assets/a.bytes', b'one')
    z.writestr('assets/a.bytes', b'two')
)PY");
  ASSERT_NE(Index(folder_ / "small.zip"), nullptr);
  const Bytes small = ReadFile(folder_ / "small.zip");
  const std::size_t end = LastSignature(small, 0x06054B50);
  const std::size_t last = CentralHeaderOf(small, "assets/c.bytes");
  ASSERT_NE(end, std::string::npos);
  ASSERT_NE(last, std::string::npos);

  struct Case {
    const char* file;
    Bytes bytes;
    std::string failure;
  };
  std::vector<Case> cases;
  {
    Bytes bytes = small;
    Put16(bytes, end + 8, 4);
    Put16(bytes, end + 10, 4);
    cases.push_back({"count.zip", bytes, "Number of entries does not match"});
  }
  {
    Bytes bytes = small;
    bytes[0] = 'X';  // the first local header loses its signature
    cases.push_back({"local.zip", bytes, "Local file header corrupt"});
  }
  {
    Bytes bytes = small;
    Put16(bytes, last + 28, 0xFFFF);  // the last name runs past the end of the file
    cases.push_back({"cut.zip", bytes, "CentralDirectoryInvalid / Unable to read beyond the end of the stream."});
  }
  {
    Bytes bytes = small;
    bytes.resize(end - 3);  // the end record is gone
    cases.push_back({"noend.zip", bytes, "CDCorrupt / SignatureConstant"});
  }
  cases.push_back({"twice.zip", ReadFile(folder_ / "twice.zip"),
                   "An item with the same key has already been added. Key: " +
                       std::to_string(BundleSystem::GetKey("a.bytes"))});
  for (const Case& item : cases) {
    WriteFile(folder_ / item.file, item.bytes);
    EXPECT_EQ(IndexFailure(folder_ / item.file), item.failure) << item.file;
  }
}

// libzip writes the package; the test then patches one entry so that its data would be read from bytes
// that are not its own: the entry is left out with an error naming it, every other file still reads.
TEST_F(BundleSystemTest, EntryWhoseDataIsNotBeforeTheDirectoryIsLeftOutAndTheRestStaysUsable) {
  const std::map<std::string, Bytes> files = {
      {"a.bytes", Pattern(300, 1)}, {"b.bytes", Pattern(300, 2)}, {"c.bytes", Pattern(300, 3)}};
  Tools::PackageOptions options;
  options.outputFolder = (folder_ / "out").string();
  options.gameFiles = GameFolder("game", files);
  const Tools::BuiltPackage built = Tools::BuildPackage(options);
  const Bytes original = ReadFile(built.packagePath);
  const std::size_t end = LastSignature(original, 0x06054B50);
  ASSERT_NE(end, std::string::npos);
  const std::uint32_t directory = original[end + 16] | (original[end + 17] << 8) | (original[end + 18] << 16) |
                                  (static_cast<std::uint32_t>(original[end + 19]) << 24);
  const auto read16 = [&](std::size_t at) { return static_cast<std::uint32_t>(original[at] | (original[at + 1] << 8)); };
  const auto read32 = [&](std::size_t at) { return read16(at) | (read16(at + 2) << 16); };
  // Where an entry's central header, local header and data are.
  struct Place {
    std::size_t central, local, data;
  };
  const auto place = [&](const std::string& name) {
    Place at{CentralHeaderOf(original, "assets/" + name), 0, 0};
    EXPECT_NE(at.central, std::string::npos) << name;
    at.local = read32(at.central + 42);
    at.data = at.local + 30 + read16(at.local + 26) + read16(at.local + 28);
    return at;
  };
  const Place b = place("b.bytes");
  ASSERT_LT(directory - (b.local + 30 + read16(b.local + 26)), 0x10000u) << "the gap must fit a local extra length";

  struct Case {
    const char* what;
    std::function<void(Bytes&)> patch;
  };
  const Case cases[] = {
      {"sizes past the end of the file",
       [&](Bytes& bytes) {
         Put32(bytes, b.central + 20, static_cast<std::uint32_t>(bytes.size()));
         Put32(bytes, b.central + 24, static_cast<std::uint32_t>(bytes.size()));
       }},
      {"sizes one byte into the directory",
       [&](Bytes& bytes) {
         const auto size = static_cast<std::uint32_t>(directory - b.data + 1);
         Put32(bytes, b.central + 20, size);
         Put32(bytes, b.central + 24, size);
       }},
      {"data offset on the directory",
       [&](Bytes& bytes) {
         Put16(bytes, b.local + 28, static_cast<std::uint16_t>(directory - (b.local + 30 + read16(b.local + 26))));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Access::Reset();
    const std::string leftOut = "\"assets/b.bytes\" is left out";
    const int before = CountLogged(Engine::LogLevel::Error, leftOut);
    Bytes bytes = original;
    c.patch(bytes);
    WriteFile(built.packagePath, bytes);
    InstallDevice(built);
    ASSERT_NO_THROW(BundleSystem::Initialize());
    EXPECT_EQ(CountLogged(Engine::LogLevel::Error, leftOut), before + 1);
    EXPECT_FALSE(BundleSystem::Exists(Url("b.bytes")));
    EXPECT_EQ(ReadPackaged("a.bytes"), files.at("a.bytes"));
    EXPECT_EQ(ReadPackaged("c.bytes"), files.at("c.bytes"));
  }
  WriteFile(built.packagePath, original);
}

// A Zip64 end record may claim any number of entries: the index must not reserve room for them all.
TEST_F(BundleSystemTest, ClaimedEntryCountDoesNotReserveMemory) {
  WriteFile(folder_ / "tree/assets/a.bytes", Pattern(10, 1));
  ASSERT_EQ(RunCommand(folder_ / "tree", "zip -q -0 -fz ../claims.zip assets/a.bytes"), 0) << "Info-ZIP zip is needed";
  Bytes bytes = ReadFile(folder_ / "claims.zip");
  const std::size_t record = LastSignature(bytes, 0x06064B50);
  ASSERT_NE(record, std::string::npos);
  Put64(bytes, record + 24, std::uint64_t{1} << 62);
  Put64(bytes, record + 32, std::uint64_t{1} << 62);
  WriteFile(folder_ / "claims.zip", bytes);
  EXPECT_EQ(IndexFailure(folder_ / "claims.zip"), "Number of entries does not match");
}

}  // namespace
