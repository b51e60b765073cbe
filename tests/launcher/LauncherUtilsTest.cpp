// Launcher utilities: size texts, edition tests, build-change clearing, the music switch, loading in both modes.
#include "launcher/LauncherUtils.h"

#include "platform/engine/SceneObjectTemplate.h"
#include "platform/engine/TextAsset.h"
#include "tests/launcher/LauncherFixture.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace {

using LauncherTest::LauncherFixture;
using LauncherUtilsTest = LauncherFixture;

// A larger unit is used only above 1024 of the smaller one, so 1048576 stays "1024.00KB" and one
// byte more gives "1.00MB". The 1.125 rows are exact in binary, so a formatter that rounds halves
// to even would print 1.12 and fail here.
TEST(LauncherUtilsFormatSizeTest, ThresholdsAndHalves) {
  struct Case {
    std::int64_t size;
    bool showGB;
    const char* text;
  };
  // With showGB false the text stops at megabytes: 2147483648 / 1048576 gives "2048.00MB" instead
  // of "2.00GB". A negative size ends up in kilobytes and keeps its sign, -512 / 1024 = -0.50.
  const Case cases[] = {
      {0, true, "0.00KB"},
      {512, true, "0.50KB"},
      {1152, true, "1.13KB"},            // 1.125: a half rounds away from zero
      {1048576, true, "1024.00KB"},      // exactly 1 MiB is still kilobytes
      {1048577, true, "1.00MB"},
      {5242881, true, "5.00MB"},
      {1179648, false, "1.13MB"},        // 1.125 MiB
      {1073741824, true, "1024.00MB"},   // exactly 1 GiB is still megabytes
      {1073741825, true, "1.00GB"},
      {1207959552, true, "1.13GB"},      // 1.125 GiB
      {2147483648, false, "2048.00MB"},
      {2147483648, true, "2.00GB"},
      {-512, true, "-0.50KB"},
  };
  for (const Case& c : cases) EXPECT_EQ(LauncherUtils::FormatSize(c.size, c.showGB), c.text) << c.size;
}

// The operator id is static state that changes between rows, so an edition test that remembered
// its first answer would fail on a later row.
TEST_F(LauncherUtilsTest, EditionsFollowTheOperatorId) {
  struct Case {
    const char* opId;
    bool taiwan, korea, japan, arabic, zqv, yongce;
  };
  // The editions are not exclusive: "1303" is both Japan and ZQV. "11020" matches none, which
  // rules out a test that looks only at the leading "1102".
  const Case cases[] = {
      {"1001", false, false, false, false, false, false}, {"1102", true, false, false, false, false, false},
      {"1205", false, true, false, false, false, false},  {"1301", false, false, true, false, false, false},
      {"1303", false, false, true, false, true, false},   {"1402", false, false, false, true, false, false},
      {"1901", false, false, false, false, false, true},  {"11020", false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opId);
    SDKModule::SDKTools::opId = c.opId;
    EXPECT_EQ(LauncherUtils::IsTaiWan(), c.taiwan);
    EXPECT_EQ(LauncherUtils::IsKorea(), c.korea);
    EXPECT_EQ(LauncherUtils::IsJapan(), c.japan);
    EXPECT_EQ(LauncherUtils::IsArabic(), c.arabic);
    EXPECT_EQ(LauncherUtils::IsZQV(), c.zqv);
    EXPECT_EQ(LauncherUtils::IsYongCe(), c.yongce);
  }
}

// The stored key is the version and the build GUID joined by "_". Clearing depends on comparing it
// with the running build's key, and both the hot-update folder and the engine's cache folder are
// filled so that each can be seen to stay or go.
TEST_F(LauncherUtilsTest, ClearEngineCacheEmptiesTheHotUpdateFolderOnlyWhenTheBuildChanged) {
  const auto folder = persistent / "GameRes";
  std::filesystem::create_directories(folder / "scenes");
  std::ofstream(folder / "scenes" / "a.bytes") << "x";
  std::filesystem::create_directories(Engine::Caching::CachePath());
  std::ofstream(std::filesystem::path(Engine::Caching::CachePath()) / "cached") << "x";

  LauncherUtils::ClearEngineCache();  // the fixture stored this build's key
  EXPECT_TRUE(std::filesystem::exists(folder / "scenes" / "a.bytes"));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Engine::Caching::CachePath()) / "cached"));

  // Only the GUID changes here; the version stays 1.2.0. That alone makes the stored key differ
  // and triggers the clearing.
  Engine::Application::SetBuildGuid("build-b");
  LauncherUtils::ClearEngineCache();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Engine::Caching::CachePath()) / "cached"));
  // The new key must be stored after a successful clearing, or the next start would delete freshly
  // downloaded files again.
  EXPECT_EQ(Engine::PreferenceStore::GetString("APP_BUILD_GUID"), "1.2.0_build-b");

  // A first start (no key stored) clears too; the editor never does.
  std::filesystem::create_directories(folder);
  // The two calls below start from the same state, no key and an existing folder, and differ only
  // in the platform. The second one can still clear because the editor call did not leave a
  // matching key behind.
  Engine::PreferenceStore::DeleteKey("APP_BUILD_GUID");
  Engine::Application::SetPlatform(Engine::Platform::Editor);
  LauncherUtils::ClearEngineCache();
  EXPECT_TRUE(std::filesystem::exists(folder));
  Engine::Application::SetPlatform(Engine::Platform::AndroidDevice);
  LauncherUtils::ClearEngineCache();
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// Keeps the entries of a folder from being deleted, as a file system that refuses would: a read-only
// folder for a normal user, the immutable flag for root (whom permissions do not stop). Undone at the
// end of the scope.
class Undeletable {
 public:
  // The result of locking is kept rather than thrown, so a test can ask Locked() and skip where
  // neither method works.
  explicit Undeletable(std::filesystem::path folder) : folder_(std::move(folder)) { locked_ = Set(true); }
  // Unlocks only what was really locked. Without this the folder would keep refusing deletion
  // after the scope, and the "later start" steps of the tests could not succeed.
  ~Undeletable() {
    if (locked_) Set(false);
  }
  bool Locked() const { return locked_; }
  // The folder was renamed to `folder` (the lock goes with it).
  void MovedTo(std::filesystem::path folder) { folder_ = std::move(folder); }

 private:
  // Returns whether the change took effect. Mode 0500 still lets the folder be listed and entered
  // but takes away the write permission that removing or renaming its entries needs. The folder is
  // looked up by path on each call, which is why MovedTo must be told about a rename before the
  // destructor runs.
  bool Set(bool on) {
    if (::geteuid() != 0) return ::chmod(folder_.c_str(), on ? 0500 : 0700) == 0;
    const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // The present flags are read first so that only the immutable bit changes and the folder's
    // other attributes survive. If reading fails, as on a file system without these flags, nothing
    // is written and the lock counts as failed.
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  // Current path of the locked folder, used again for unlocking.
  std::filesystem::path folder_;
  bool locked_ = false;
};

TEST_F(LauncherUtilsTest, AHotUpdateFolderThatCannotBeDeletedIsSetAsideAndDeletedAtALaterStart) {
  const auto folder = persistent / "GameRes";
  const auto aside = persistent / std::string(LauncherUtils::ClearedFolderName);
  std::filesystem::create_directories(folder / "scenes");
  std::ofstream(folder / "scenes" / "vru_login.bytes") << "an old build's bundle";
  Engine::Application::SetBuildGuid("build-b");
  {
    // The lock is on "scenes", not on "GameRes": the bundle inside cannot be deleted, yet
    // "GameRes" itself can still be renamed within the persistent folder. That is what separates
    // this case from the next test.
    Undeletable locked(folder / "scenes");
    if (!locked.Locked()) GTEST_SKIP() << "this file system cannot refuse a deletion";
    LauncherUtils::ClearEngineCache();
    EXPECT_FALSE(std::filesystem::exists(folder));  // nothing of the old build is found in its place
    EXPECT_TRUE(std::filesystem::exists(aside / "scenes" / "vru_login.bytes"));
    // The lock travelled with the rename, so the guard needs the new path to undo it. If setting
    // aside failed, the old path is still the right one and is kept.
    if (std::filesystem::exists(aside)) locked.MovedTo(aside / "scenes");
    EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "ClearEngineCache: cannot delete " + folder.string()), 1);
    // The key is stored although the deletion failed, because the old files are out of the way.
    // Retrying the set-aside folder therefore cannot depend on a key mismatch; the calls below run
    // with a matching key.
    EXPECT_EQ(Engine::PreferenceStore::GetString("APP_BUILD_GUID"), "1.2.0_build-b");
    // The hot-update folder remains in use for new downloads, and a bundle absent from it is taken
    // from the package.
    EXPECT_EQ(LauncherUtils::GetHotUpdateFolder(), folder.string() + "/");
    EXPECT_EQ(LauncherUtils::GetBundlePath("scenes/vru_login.bytes", true),
              Engine::Application::StreamingAssetsPath() + "/scenes/vru_login.bytes");
    LauncherUtils::ClearEngineCache();  // the next start, still refused: tried again, kept
    EXPECT_TRUE(std::filesystem::exists(aside));
  }
  LauncherUtils::ClearEngineCache();  // a later start, the same build: the set-aside files go
  EXPECT_FALSE(std::filesystem::exists(aside));
}

// When the old files stay in place, two things must hold together: the run ignores the folder, and
// the old key is kept so that the next start sees a mismatch and tries again.
TEST_F(LauncherUtilsTest, AHotUpdateFolderThatCanBeNeitherDeletedNorSetAsideIsNotUsedAndClearedAtTheNextStart) {
  const auto folder = persistent / "GameRes";
  std::filesystem::create_directories(folder / "scenes");
  std::ofstream(folder / "scenes" / "vru_login.bytes") << "an old build's bundle";
  Engine::Application::SetBuildGuid("build-b");
  {
    // Locking the parent blocks both deleting and renaming "GameRes", but not changes inside it,
    // so the bundle can be written again further down.
    Undeletable locked(persistent);  // "GameRes" can be neither removed from it nor renamed in it
    if (!locked.Locked()) GTEST_SKIP() << "this file system cannot refuse a deletion";
    LauncherUtils::ClearEngineCache();
    EXPECT_TRUE(std::filesystem::exists(folder));
    EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "its files are not used in this run"), 1);
    EXPECT_EQ(Engine::PreferenceStore::GetString("APP_BUILD_GUID"), "1.2.0_build-a");  // the next start clears again
    // An empty path stands for "no hot-update folder" in this run, and lookups then go straight to
    // the package.
    EXPECT_EQ(LauncherUtils::GetHotUpdateFolder(), "");
    // Whatever is (still, or again) in the folder is not looked at in this run.
    std::filesystem::create_directories(folder / "scenes");
    std::ofstream(folder / "scenes" / "vru_login.bytes") << "an old build's bundle";
    EXPECT_EQ(LauncherUtils::GetBundlePath("scenes/vru_login.bytes", true),
              Engine::Application::StreamingAssetsPath() + "/scenes/vru_login.bytes");
  }
  // The lock is gone and the key is still build-a's, so this call clears, stores the new key and
  // makes the hot-update folder usable again.
  LauncherUtils::ClearEngineCache();  // the next start
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_EQ(Engine::PreferenceStore::GetString("APP_BUILD_GUID"), "1.2.0_build-b");
  EXPECT_EQ(LauncherUtils::GetHotUpdateFolder(), folder.string() + "/");
}

TEST_F(LauncherUtilsTest, EmptyPersistentDataPathNeverTouchesGameResAtTheRoot) {
  // Without a persistent data path there is no hot-update folder: "/GameRes" at the root of the file
  // system is neither deleted nor looked into.
  const std::filesystem::path root = "/GameRes";
  std::error_code error;
  if (std::filesystem::exists(root, error)) GTEST_SKIP() << "/GameRes exists on this machine";
  // create_directories also returns false when it made nothing, so both the result and the error
  // code are checked before the test goes on.
  if (!std::filesystem::create_directories(root / "scenes", error) || error)
    GTEST_SKIP() << "cannot write at the root of the file system";
  std::ofstream(root / "scenes" / "vru_login.bytes") << "not a bundle";
  Engine::Application::SetPersistentDataPath("");
  Engine::Application::SetBuildGuid("build-b");

  LauncherUtils::ClearEngineCache();
  // Recorded now and asserted after the cleanup, since remove_all below deletes the file whatever
  // the outcome.
  const bool survived = std::filesystem::exists(root / "scenes" / "vru_login.bytes");
  EXPECT_EQ(LauncherUtils::GetHotUpdateFolder(), "");
  EXPECT_EQ(LauncherUtils::GetBundlePath("scenes/vru_login.bytes", true),
            Engine::Application::StreamingAssetsPath() + "/scenes/vru_login.bytes");
  std::shared_ptr<Engine::AssetBundle> bundle;
  // The file under "/GameRes" is not a bundle, so a non-null object shows that the load took the
  // packaged one.
  EXPECT_NE(LauncherUtils::LoadObject<Engine::SceneObjectTemplate>("Scenes/vru_login/vru_login_all", bundle, true, true),
            nullptr);
  std::filesystem::remove_all(root, error);
  EXPECT_TRUE(survived);
  EXPECT_EQ(Engine::PreferenceStore::GetString("APP_BUILD_GUID"), "1.2.0_build-b");
}

// With nothing stored the music is on. The part before the first "#" is compared as text, not as a
// number: "0#0#1" gives "0" and switches it off, while "00#1" and the empty part of "#0" leave it
// on.
TEST_F(LauncherUtilsTest, GetSettingMusicValueReadsThePartBeforeTheFirstHash) {
  EXPECT_EQ(LauncherUtils::GetSettingMusicValue(), 1);
  const std::pair<const char*, float> cases[] = {{"", 1}, {"0#1700000000000", 0}, {"0", 0}, {"1#5", 1},
                                                 {"00#1", 1}, {"#0", 1}, {"0#0#1", 0}};
  for (auto [value, expected] : cases) {
    Engine::PreferenceStore::SetString("GAME_SETTINGMUSICBTN", value);
    EXPECT_EQ(LauncherUtils::GetSettingMusicValue(), expected) << value;
  }
}

TEST_F(LauncherUtilsTest, ResourceModeReadsNoFile) {
  MountResources();
  // No bundle can be found under this path, so the loads below succeed only if they come from the
  // mounted resources.
  Engine::Application::SetStreamingAssetsPath("/nonexistent");
  // In resource mode the check answers true even for a name that has no asset, so it is no proof
  // that a later load will succeed.
  EXPECT_TRUE(LauncherUtils::CheckAssetBundle("Scenes/none", false, true));
  std::shared_ptr<Engine::AssetBundle> bundle = Engine::AssetBundle::FindLoaded("none");
  auto logo = LauncherUtils::LoadObject<Engine::SceneObjectTemplate>("Scenes/vru_login_logo_logo_eng/logo_eng", bundle,
                                                                     false, true);
  EXPECT_NE(logo, nullptr);
  EXPECT_EQ(bundle, nullptr);
  EXPECT_NE(LauncherUtils::LoadTextAsset("Config/DomainConfig", false).find("cfg1"), std::string::npos);
  EXPECT_NE(LauncherUtils::LoadUIPackage("UIViews/duqu_qidong", bundle, false), nullptr);
  EXPECT_EQ(bundle, nullptr);
}

TEST_F(LauncherUtilsTest, BundleModeNamesBundlesByTheirPathAndLooksInTheHotUpdateFolderFirst) {
  // Scenes/a/b is the asset b of the bundle scenes/a.bytes.
  std::shared_ptr<Engine::AssetBundle> bundle;
  // The last part of the path is the asset name; the rest, in lower case and with ".bytes" added,
  // is the bundle name.
  auto scene = LauncherUtils::LoadObject<Engine::SceneObjectTemplate>("Scenes/vru_login/vru_login_all", bundle, true, true);
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(bundle->Name(), "scenes/vru_login.bytes");
  EXPECT_EQ(scene->Name(), "vru_login_all");
  // With a bundle already at hand only the last part of the path counts, so the made-up "Whatever"
  // does no harm.
  EXPECT_NE(LauncherUtils::LoadObjectByBundle<Engine::SceneObjectTemplate>("Whatever/vru_login_all", bundle, true), nullptr);
  bundle->Unload(false);

  EXPECT_FALSE(LauncherUtils::CheckAssetBundle("Scenes/vru_login_kvk", true, true));
  PutInHotUpdateFolder("scenes/vru_login_kvk.bytes");
  // The last argument decides whether the hot-update folder is searched. The bundle exists only
  // there, so the same check fails without it and succeeds with it.
  EXPECT_FALSE(LauncherUtils::CheckAssetBundle("Scenes/vru_login_kvk", true, false));
  EXPECT_TRUE(LauncherUtils::CheckAssetBundle("Scenes/vru_login_kvk", true, true));
  // Three matches the checks above, including the one that leaves the hot-update folder out.
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "检查 路径 1 " + (persistent / "GameRes").string()), 3);
  EXPECT_EQ(LauncherUtils::GetBundlePath("scenes/vru_login_kvk.bytes", true),
            (persistent / "GameRes" / "scenes/vru_login_kvk.bytes").string());
  EXPECT_NE(LauncherUtils::LoadAssetBundle("scenes/vru_login_kvk.bytes", true), nullptr);
  EXPECT_EQ(LauncherUtils::LoadAssetBundle("scenes/vru_login_kvk.bytes", false), nullptr);
}

TEST_F(LauncherUtilsTest, ConfigurationTextsAndUIPackagesComeFromThePackageOnly) {
  // A hot-update copy of a configuration text is never read.
  const auto copy = persistent / "GameRes" / "config" / "domainconfig.bytes";
  std::filesystem::create_directories(copy.parent_path());
  // Deliberately not a bundle, so reading this copy could not produce the expected text.
  std::ofstream(copy) << "not a bundle";
  const std::string domains = LauncherUtils::LoadTextAsset("Config/DomainConfig", true);
  EXPECT_EQ(domains, LauncherTest::kDomains);
  // The text's bundle was unloaded again.
  EXPECT_EQ(Engine::AssetBundle::FindLoaded("config/domainconfig.bytes"), nullptr);
  // A missing text gives an empty string, so callers cannot tell it from an empty configuration.
  EXPECT_EQ(LauncherUtils::LoadTextAsset("Config/Missing", true), "");

  std::shared_ptr<Engine::AssetBundle> bundle;
  UI::UIPackage* package = LauncherUtils::LoadUIPackage("UIViews/duqu_qidong", bundle, true);
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->Name(), "duqu_qidong");
  ASSERT_NE(bundle, nullptr);
  // Unlike a text's bundle, a package's bundle stays loaded: the caller and the package hold the
  // same one.
  EXPECT_EQ(package->Bundle(), bundle);
}

}  // namespace
