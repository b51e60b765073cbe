// The start-up sequence: report orders with and without the SDK, the login scene and logo per season and edition,
// the SDK wait, the frame pump, the hot-update folder across builds, and a headless start to the loading screen.
#include "launcher/LauncherLoader.h"

#include "core/CallBack.h"
#include "launcher/LauncherAlert.h"
#include "launcher/LauncherUpdater2.h"
#include "package/Shaders.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Time.h"
#include "platform/ui/TerminalView.h"
#include "tests/launcher/LauncherFixture.h"

#include <algorithm>
#include <sstream>

namespace {

using LauncherTest::LauncherFixture;
using nlohmann::json;
using Strings = std::vector<std::string>;

// Starts the launcher on a scripted engine, steps it frame by frame and compares what it reports,
// shows and stores with expected values. Preferences, SDK answers and replacement steps are put in
// place before StartLauncher, because the wake-up part runs inside that call and already reads
// them. Later stages need frames, so the tests advance until a named report arrives and then read
// back the loader, the scene objects and the fixture's recorders. The parameterized suites run one
// body over several SDK outcomes, login editions and build states.
bool Contains(const Strings& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class LauncherLoaderTest : public LauncherFixture {
 protected:
  // Runs frames until the report `name` was sent; false when it was not within `maxFrames`.
  bool RunUntilReport(const std::string& name, int maxFrames = 200) {
    // The check comes before the frame, so a report that was already sent costs no frame and the
    // state is left as it stands.
    for (int i = 0; i < maxFrames; ++i) {
      if (Contains(Reports(), name)) return true;
      Frame();
      // Background work is finished between frames, so the number of frames needed does not depend
      // on how fast the worker threads run.
      Runtime::ThreadPool::WaitForIdle();
    }
    // The loop looks only before each frame; this last look catches a report sent by the final
    // frame.
    return Contains(Reports(), name);
  }

  // The scripted SDK answers every operator id question with `opId`.
  void AnswerOpId(const std::string& opId) { sdk->SetAnswer("morvish", "getValue", opId); }

  // The extra fields are taken by value and the bundle flag is set last, so the result is in
  // bundle mode whatever the caller passed. Without an argument it is just {"IsUseAssetBundle":
  // true}.
  json BundleMode(json fields = json::object()) {
    fields["IsUseAssetBundle"] = true;
    return fields;
  }
};

TEST_F(LauncherLoaderTest, ReportsInOrderWithoutTheSdk) {
  Engine::SplashScreen::SetLengthFrames(3);
  LauncherLoader* loader = StartLauncher(BundleMode());
  // StartLauncher alone gets as far as ON_CREATE_UI_OK. ON_BEGIN_START and what follows come only
  // with frames, as the longer list below shows.
  EXPECT_EQ(Reports(), (Strings{"ON_ENGINE_AWAKE", "ON_APP_SETTING_OK", "ON_CLEAN_CACHE_OK", "ON_SDK_CRASH_HANDLER_OK",
                                "ON_PERMISSION_REQUEST_BEGIN", "ON_PERMISSION_REQUEST_OK", "ON_BUNDLE_SYSTEM_OK",
                                "ON_LOAD_FIRET_UI_OK", "ON_CREATE_UI_OK"}));
  // The login scene is shown at wake, before the loading screen exists.
  EXPECT_TRUE(loader->isShowLogin);
  EXPECT_NE(Engine::SceneObject::Find("vru_login_all"), nullptr);

  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
  EXPECT_EQ(Reports(), (Strings{"ON_ENGINE_AWAKE", "ON_APP_SETTING_OK", "ON_CLEAN_CACHE_OK", "ON_SDK_CRASH_HANDLER_OK",
                                "ON_PERMISSION_REQUEST_BEGIN", "ON_PERMISSION_REQUEST_OK", "ON_BUNDLE_SYSTEM_OK",
                                "ON_LOAD_FIRET_UI_OK", "ON_CREATE_UI_OK", "ON_BEGIN_START", "ON_HTTP2_INIT_OK",
                                "ON_SDK_INIT_MANAGER_OK", "ON_SDK_INIT_CALL_OK", "ON_SHOW_LOADING"}));
  // The two parameters are checked on each submitted text, not just the last, and the text is
  // printed when one lacks them.
  for (const auto& text : reporter->Submitted()) {
    EXPECT_NE(text.find("&is_key_loading_step=1"), std::string::npos) << text;
    EXPECT_NE(text.find("&log_type=PageView"), std::string::npos) << text;
  }
  // Without IsUseSDK the bridge must stay untouched, although the reports still name the SDK
  // steps.
  EXPECT_EQ(sdk->CountCalls("setGameObject"), 0);
}

TEST_F(LauncherLoaderTest, ReportsInOrderWithTheSdkAndShowsTheLoginOnceTheOperatorIdIsKnown) {
  // The answer has to be in place before the start, since the login waits for the operator id that
  // becomes readable with the SDK's success.
  AnswerOpId("1001");
  LauncherLoader* loader = StartLauncher(BundleMode({{"IsUseSDK", true}}));
  // ON_SDK_CRASH_HANDLER_OK is missing here, unlike in the run without the SDK. It moves behind
  // ON_SDK_INIT_SUCCESS_CALL, as the full list further down shows.
  EXPECT_EQ(Reports(), (Strings{"ON_ENGINE_AWAKE", "ON_APP_SETTING_OK", "ON_CLEAN_CACHE_OK",
                                "ON_PERMISSION_REQUEST_BEGIN", "ON_PERMISSION_REQUEST_OK", "ON_BUNDLE_SYSTEM_OK",
                                "ON_LOAD_FIRET_UI_OK", "ON_CREATE_UI_OK"}));
  EXPECT_FALSE(loader->isShowLogin);
  EXPECT_FALSE(CrashReport::CrashReportClient::CurrentSetup().initialised);

  ASSERT_TRUE(RunUntilReport("ON_SDK_INIT_SUCCESS_CALL"));
  // The success made the operator id readable; the login comes with the next frame.
  EXPECT_FALSE(loader->isShowLogin);
  // Exactly one frame is run, so a login delayed by two frames would fail the next check.
  Frame();
  EXPECT_TRUE(loader->isShowLogin);
  EXPECT_NE(Engine::SceneObject::Find("logo_eng"), nullptr);
  // The null test comes first, so a missing child fails the expectation instead of being
  // dereferenced.
  EXPECT_TRUE(loader->ui->GetChild("n51") != nullptr && !loader->ui->GetChild("n51")->Visible());

  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
  EXPECT_EQ(Reports(), (Strings{"ON_ENGINE_AWAKE", "ON_APP_SETTING_OK", "ON_CLEAN_CACHE_OK",
                                "ON_PERMISSION_REQUEST_BEGIN", "ON_PERMISSION_REQUEST_OK", "ON_BUNDLE_SYSTEM_OK",
                                "ON_LOAD_FIRET_UI_OK", "ON_CREATE_UI_OK", "ON_BEGIN_START", "ON_HTTP2_INIT_OK",
                                "ON_SDK_INIT_MANAGER_OK", "ON_SDK_INIT_SUCCESS_CALL", "ON_SDK_CRASH_HANDLER_OK",
                                "ON_SDK_INIT_CALL_OK", "ON_SHOW_LOADING"}));
  EXPECT_TRUE(CrashReport::CrashReportClient::CurrentSetup().initialised);
  // Collects the parameters of the matching calls in call order. Comparing the result with a
  // one-element list therefore checks both that the call was made once and what it carried.
  auto params = [this](const char* module, const char* function) {
    Strings found;
    for (const auto& call : sdk->Calls())
      if (call.module == module && call.function == function) found.push_back(call.params);
    return found;
  };
  EXPECT_EQ(params("advert", "track"), (Strings{R"({"event_id":"ad_open"})"}));
  EXPECT_EQ(params("mobpushsdk", "setAPNsShowForeground"), (Strings{R"({"isShow":0})"}));
  EXPECT_EQ(sdk->CountInvokes("tools", "getClientIPInfoJson"), 1);
  EXPECT_EQ(sdk->CountInvokes("stats", "reportDataFunnel"), 2);  // GameInitSuccess and ON_RUN_FINISH
}

// Lets a test choose how the scripted SDK behaves: it fills `script` and installs a new bridge
// from it before starting the launcher.
class LauncherLoaderSdkScriptTest : public LauncherLoaderTest {
 protected:
  Android::SdkScript Script() override { return script; }
  // Being static, the script outlives a single test. The tests therefore begin with `script = {}`,
  // or a delay set by one would still apply in the next.
  static inline Android::SdkScript script;
};

TEST_F(LauncherLoaderSdkScriptTest, AnSdkInitResultSentFromAnotherThreadReachesTheMainThread) {
  script = {};
  script.initFromWorker = true;
  // The assignment has to come before AnswerOpId, which writes its answer to the bridge that `sdk`
  // points to at that moment.
  sdk = Android::QnSdkBridge::Install(script);
  AnswerOpId("1001");
  LauncherLoader* loader = StartLauncher(BundleMode({{"IsUseSDK", true}}));
  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
  EXPECT_TRUE(loader->isSdkInit);
  // One copy is kept because the two iterators compared below must belong to the same vector.
  const Strings reports = Reports();
  EXPECT_LT(std::find(reports.begin(), reports.end(), "ON_SDK_INIT_SUCCESS_CALL"),
            std::find(reports.begin(), reports.end(), "ON_SDK_INIT_CALL_OK"));
}

TEST_F(LauncherLoaderSdkScriptTest, ALateSdkInitKeepsTheLauncherWaitingWithoutTimeOut) {
  script = {};
  // The delay is longer than the 120 frames run below, so the checks there fall about 30 frames
  // before the answer. The 200 frames that RunUntilReport allows then cover the rest.
  script.initDelayFrames = 150;
  sdk = Android::QnSdkBridge::Install(script);
  AnswerOpId("1001");
  LauncherLoader* loader = StartLauncher(BundleMode({{"IsUseSDK", true}}));
  Frames(120);
  EXPECT_FALSE(loader->isShowLogin);
  // The loading screen exists from the start but stays hidden during the wait. It is visible once
  // ON_SHOW_LOADING was sent.
  EXPECT_FALSE(loader->ui->uiRoot->Visible());
  EXPECT_FALSE(Contains(Reports(), "ON_SDK_INIT_CALL_OK"));
  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
  EXPECT_TRUE(loader->ui->uiRoot->Visible());
}

class FailedSdkInitTest : public LauncherLoaderSdkScriptTest,
                          public ::testing::WithParamInterface<Android::SdkInitOutcome> {
 protected:
  // Builds a fresh script from the test parameter and ignores the shared static one, so settings
  // left by other tests cannot reach these cases.
  Android::SdkScript Script() override {
    Android::SdkScript failing;
    failing.initOutcome = GetParam();
    return failing;
  }
};

TEST_P(FailedSdkInitTest, AFailedSdkInitClosesCrashReportingAndQuits) {
  LauncherLoader* loader = StartLauncher(BundleMode({{"IsUseSDK", true}}));
  Frames(10);
  // Ten frames were run and the count must be exactly one, so quitting is not repeated on later
  // frames.
  EXPECT_EQ(activity->ExitCount(), 1);
  EXPECT_TRUE(CrashReport::CrashReportClient::CurrentSetup().closed);
  EXPECT_FALSE(loader->isSdkInit);
  EXPECT_FALSE(loader->isShowLogin);
  // Neither the success report nor the one that ends the SDK step may appear, which shows that the
  // start-up stopped at the failed init.
  EXPECT_FALSE(Contains(Reports(), "ON_SDK_INIT_SUCCESS_CALL"));
  EXPECT_FALSE(Contains(Reports(), "ON_SDK_INIT_CALL_OK"));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FailedSdkInitTest,
                         ::testing::Values(Android::SdkInitOutcome::Failure, Android::SdkInitOutcome::NotJson),
                         [](const ::testing::TestParamInfo<Android::SdkInitOutcome>& info) {
                           // The returned text becomes part of the test's name, where GoogleTest
                           // accepts only letters, digits and underscores.
                           return info.param == Android::SdkInitOutcome::Failure ? "Failure" : "NotJson";
                         });

// The login scene and logo by operator id, competition season and the competition bundle.
struct LoginCase {
  // Also used as the test's name suffix, so it may hold no spaces or punctuation.
  const char* name;
  // The part that selects the edition: in the rows below "1001" leads to eng, "1101" to dmr,
  // "1201" to korea, "1301" to japan and "1401" to ME.
  const char* opId;
  const char* season;       // null: no preference
  bool competitionBundle;   // the competition bundle is in the hot-update folder
  const char* sceneBundle;  // the bundle the scene came from
  const char* logo;         // the logo copy's name
  const char* edition;      // the state's edition part
  // Not the same as having the competition scene: the Arabic row gets that scene with its ordinary
  // logo, so the flag is false there.
  bool competitionLogo;     // the "_kvk" logo and state
};

// GoogleTest finds this overload by argument type and prints the row's name in failures instead of
// the raw bytes of the struct.
void PrintTo(const LoginCase& c, std::ostream* out) { *out << c.name; }

class LoginChoiceTest : public LauncherLoaderTest, public ::testing::WithParamInterface<LoginCase> {};

TEST_P(LoginChoiceTest, SeasonAndEditionChooseTheLoginSceneAndLogo) {
  const LoginCase& c = GetParam();
  // Null leaves the key unset, so that row covers a missing preference and not merely an unusable
  // value.
  if (c.season != nullptr) Engine::PreferenceStore::SetString("CompetitionSeason", c.season);
  if (c.competitionBundle) PutInHotUpdateFolder("scenes/vru_login_kvk.bytes");
  SDKModule::SDKTools::opId = c.opId;  // known before the SDK started: the first frame shows the login
  LauncherLoader* loader = StartLauncher(BundleMode({{"IsUseSDK", true}}));
  Frame();
  ASSERT_TRUE(loader->isShowLogin);
  ASSERT_TRUE(loader->loginScenebundle);
  EXPECT_EQ(loader->loginScenebundle->Name(), c.sceneBundle);
  // A separate logo bundle is held only for an ordinary logo. DefaultSeason3 must have none, while
  // ArabicSeason3KeepsItsLogo must have one although its scene comes from the competition bundle.
  EXPECT_EQ(loader->loginLogoBundle != nullptr, !c.competitionLogo);
  Engine::SceneObject* scene = Engine::SceneObject::Find("vru_login_all");
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->KeptAcrossLoads());
  Engine::SceneObject* logo = Engine::SceneObject::Find(c.logo);
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(logo->ActiveSelf());
  EXPECT_TRUE(logo->KeptAcrossLoads());
  ASSERT_TRUE(loader->logoAnimation);
  // The state name is built from the logo's name and the competition flag, so a logo paired with
  // the wrong flag would find no such state.
  EXPECT_NE(loader->logoAnimation->GetState(LauncherLoader::LogoStateName(c.logo, c.competitionLogo)), nullptr);
  // One frame of countdown has passed since ShowLogin set it.
  EXPECT_NEAR(loader->animationTime + 1.0f / 30, LauncherTest::LogoLength(c.edition, c.competitionLogo), 1e-5);
}

// In these rows the competition scene appears only for season "3" with its bundle in the folder.
// The same season without the bundle falls back to the plain scene, and "5", "0", "-2", "x3" and
// "3x" end there too.
INSTANTIATE_TEST_SUITE_P(
    Editions, LoginChoiceTest,
    ::testing::Values(
        LoginCase{"DefaultNoSeason", "1001", nullptr, true, "scenes/vru_login.bytes", "logo_eng", "eng", false},
        LoginCase{"TaiWanSeason3", "1101", "3", true, "scenes/vru_login_kvk.bytes", "logo_dmr", "dmr", true},
        LoginCase{"KoreaSeason5", "1201", "5", true, "scenes/vru_login.bytes", "logo_korea", "korea", false},
        LoginCase{"JapanSeason0", "1301", "0", true, "scenes/vru_login.bytes", "logo_japan", "japan", false},
        LoginCase{"NegativeSeason", "1001", "-2", true, "scenes/vru_login.bytes", "logo_eng", "eng", false},
        LoginCase{"SeasonWithoutCompetitionBundle", "1001", "3", false, "scenes/vru_login.bytes", "logo_eng", "eng",
                  false},
        LoginCase{"SeasonNotAnInteger", "1001", "x3", true, "scenes/vru_login.bytes", "logo_eng", "eng", false},
        LoginCase{"ASeasonWithTrailingTextIsNoSeason", "1001", "3x", true, "scenes/vru_login.bytes", "logo_eng", "eng",
                  false},
        LoginCase{"DefaultSeason3", "1001", "3", true, "scenes/vru_login_kvk.bytes", "logo_eng", "eng", true},
        LoginCase{"ArabicSeason3KeepsItsLogo", "1401", "3", true, "scenes/vru_login_kvk.bytes", "logo_ME", "ME",
                  false}),
    [](const ::testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

TEST_F(LauncherLoaderTest, AFramePumpedByTheDownloadedLogicIsNotPumpedTwice) {
  StartLauncher(BundleMode());
  auto owner = std::make_shared<int>(0);
  int fires = 0;
  Core::TimerManager::AddTimer(0, Core::CallBack0(owner, [&fires] { ++fires; }), false);
  Frames(3);
  // The timer fires once per pump, so three frames give three fires while the launcher itself does
  // the pumping.
  EXPECT_EQ(fires, 3);

  // The downloaded logic's application root pumps in the update phase from now on.
  struct Pump : Engine::Component {
    void OnUpdate() override {
      Core::TimerManager::Update();
      Core::ThreadHelper::Update();
    }
  };
  Engine::SceneObject::Create("UApplication")->AddComponent<Pump>();
  Frames(3);
  // Three more frames add three fires. If the launcher kept pumping beside the new component, the
  // count would be 9.
  EXPECT_EQ(fires, 6);
}

// The parameter is true when the stored build differs from the running one.
class BuildChangeTest : public LauncherLoaderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BuildChangeTest, AnUnchangedBuildKeepsTheHotUpdateFolderAndAChangedOneEmptiesIt) {
  const bool changed = GetParam();
  PutInHotUpdateFolder("scenes/vru_login_kvk.bytes");
  // Only the version differs from the "1.2.0_build-a" expected below, so a new version with the
  // same build id already counts as a change.
  if (changed) Engine::PreferenceStore::SetString("APP_BUILD_GUID", "1.1.0_build-a");
  // Season 3 makes the login ask for the competition bundle, so the scene chosen at the end
  // reveals whether the folder's content was still there.
  Engine::PreferenceStore::SetString("CompetitionSeason", "3");
  LauncherLoader* loader = StartLauncher(BundleMode());
  EXPECT_EQ(std::filesystem::exists(persistent / "GameRes"), !changed);
  EXPECT_EQ(Engine::PreferenceStore::GetString("APP_BUILD_GUID"), "1.2.0_build-a");
  // The folder is gone before the login looks for the competition bundle.
  ASSERT_TRUE(loader->loginScenebundle);
  EXPECT_EQ(loader->loginScenebundle->Name(), changed ? "scenes/vru_login.bytes" : "scenes/vru_login_kvk.bytes");
}

INSTANTIATE_TEST_SUITE_P(Builds, BuildChangeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Changed" : "Unchanged"; });

TEST_F(LauncherLoaderTest, ACompletedStartUpWithoutHotUpdateFillsTheBarAndHandsOver) {
  // The replaced steps write into one list, so a single comparison checks which of them ran, how
  // often and in what order.
  Strings calls;
  steps.CopyUpdaterResult = [&calls](LauncherLoader&) { calls.push_back("copy"); };
  steps.FreeAllConnections = [&calls] { calls.push_back("free"); };
  // Records the bar's value at the moment of the hand-over. The expected "load 100" thus shows
  // that the bar was full before the logic was loaded.
  steps.LoadAssemblyDll = [&calls](LauncherLoader& loader) {
    calls.push_back("load " + std::to_string(static_cast<int>(loader.ui->currentValue)));
  };
  // Must not run without IsUseHotUpdate; an "update" entry would break the comparison below.
  steps.RunUpdater = [&calls](LauncherLoader&, const Strings&, const std::string&, const std::string&) {
    calls.push_back("update");
  };
  LauncherLoader* loader = StartLauncher(BundleMode());
  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
  EXPECT_EQ(calls, (Strings{"copy", "free", "load 100"}));
  EXPECT_EQ(loader->webAddress, (Strings{"https://cfg1.example.test", "https://cfg2.example.test"}));
}

TEST_F(LauncherLoaderTest, HotUpdateRunsTheUpdaterWithTheDomainsAndIds) {
  Strings seen;
  LauncherLoader* updated = nullptr;
  // The domains and both ids go into one list, so the expected value reads as two addresses, then
  // the game id, then the operator id.
  steps.RunUpdater = [&](LauncherLoader& loader, const Strings& domains, const std::string& opGameId,
                                  const std::string& opId) {
    updated = &loader;
    seen = domains;
    seen.push_back(opGameId);
    seen.push_back(opId);
  };
  // The replaced updater never reports an end, so the loader has to keep waiting. Reaching this
  // step marks the test as failed.
  steps.LoadAssemblyDll = [](LauncherLoader&) { ADD_FAILURE() << "handed over before the update ended"; };
  LauncherLoader* loader = StartLauncher(BundleMode({{"IsUseHotUpdate", true}}));
  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
  EXPECT_EQ(updated, loader);
  EXPECT_EQ(seen, (Strings{"https://cfg1.example.test", "https://cfg2.example.test", "100101", "1001"}));
}

TEST_F(LauncherLoaderTest, AStartUpWithoutAPersistentDataPathReportsNoStorageAccessAndOffersOnlyToQuit) {
  Engine::Application::SetPersistentDataPath("");
  Engine::Application::SetBuildGuid("build-b");  // a build change: nothing to clear without the folder
  // The version check has named the content servers (none listens: the file list is never asked for).
  steps.RunUpdater = [](LauncherLoader& loader, const Strings&, const std::string&, const std::string&) {
    LauncherUpdater2* updater = loader.Owner()->AddComponent<LauncherUpdater2>();
    // The loader holds the updater through its handle, as the step being replaced would otherwise
    // leave it empty.
    loader.updater = Engine::Handle<LauncherUpdater2>(updater);
    updater->cdnAddress = Strings{"http://127.0.0.1:9"};
    updater->DoDownloadCDNSettingFile();
  };
  steps.LoadAssemblyDll = [](LauncherLoader&) { ADD_FAILURE() << "handed over without storage"; };
  StartLauncher(BundleMode({{"IsUseHotUpdate", true}}));
  ASSERT_TRUE(RunUntilReport("ON_NO_DEVICE_READ_ACCESS"));
  // Extra frames give a repeated report time to show up before the count of one is checked.
  Frames(5);
  const Strings reports = Reports();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), "ON_NO_DEVICE_READ_ACCESS"), 1);
  const std::string sent = reporter->Submitted().back();
  // With start position 0, rfind can match only at the beginning, so this is a starts-with test.
  EXPECT_EQ(sent.rfind("ON_NO_DEVICE_READ_ACCESS&", 0), 0u);
  EXPECT_NE(sent.find("&is_key_loading_step=1&log_type=PageView"), std::string::npos);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "list.settings:"), 0);
  // The new build id is stored even though there was no folder to clear.
  EXPECT_EQ(Engine::PreferenceStore::GetString("APP_BUILD_GUID"), "1.2.0_build-b");

  // Tip 7, whose buttons both quit (crash reporting closed first).
  for (bool first : {true, false}) {
    SCOPED_TRACE(first);
    auto& root = UI::GRoot::inst();
    ASSERT_GT(root.NumChildren(), 0);
    // The alert was added last, so it is the last child of the root. The count is checked first
    // because an empty root would give the index -1.
    auto* alert = root.GetChildAt(root.NumChildren() - 1)->As<LauncherAlert>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->content->Text(), "No storage");
    EXPECT_EQ(alert->surBtnText->Text(), "OK");
    EXPECT_EQ(alert->cancleText->Text(), "Quit");
    // Set up again in each round, so that `closed` is the work of this round's click and not left
    // over from the previous one.
    CrashReport::CrashReportClient::InitWithAppId("again");
    // The scripted activity only counts exits and the test runs on, so each click is measured
    // against the count just before it.
    const int exits = activity->ExitCount();
    (first ? alert->sureBtn : alert->cancleBtn)->FireClick();
    EXPECT_EQ(activity->ExitCount(), exits + 1);
    EXPECT_TRUE(CrashReport::CrashReportClient::CurrentSetup().closed);
    // Asking again brings up a second alert, on which the next round presses the other button.
    if (first) Engine::SceneObject::Find("Launcher")->GetComponent<LauncherUpdater2>()->DoDownloadCDNSettingFile();
  }
}

TEST_F(LauncherLoaderTest, TheTestEditionStartsTheLogFile) {
  // Set directly rather than answered by the SDK, so the edition is known from the first step on.
  SDKModule::SDKTools::opId = "1901";
  StartLauncher(BundleMode({{"IsUseSDK", true}}));
  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
  Engine::SceneObject* logger = Engine::SceneObject::Find("FileLogger");
  ASSERT_NE(logger, nullptr);
  EXPECT_TRUE(logger->KeptAcrossLoads());
  EXPECT_TRUE(std::filesystem::exists(persistent / "log.txt"));
}

TEST_F(LauncherLoaderTest, StartsHeadlessFromABuiltPackageToTheLoadingScreen) {
  // English selects the tip row that begins with "10", as the DefaultTips check below shows.
  Engine::Application::SetSystemLanguage("English");
  // The test package has no game code: the start-up is followed up to the full bar only.
  steps.LoadAssemblyDll = [](LauncherLoader&) {};
  LauncherLoader* loader = StartLauncher(BundleMode());

  EXPECT_EQ(Engine::Time::TargetFrameRate(), 30);
  EXPECT_EQ(Engine::EngineSettings::VSyncCount(), 0);
  EXPECT_FALSE(Engine::EngineSettings::RunInBackground());
  EXPECT_EQ(Engine::EngineSettings::BackgroundLoadingPriority(), Engine::ThreadPriority::High);
  EXPECT_FALSE(Engine::EngineSettings::Fog());
  EXPECT_FALSE(Engine::Caching::CompressionEnabled());
  EXPECT_EQ(Engine::Screen::SleepTimeout(), Engine::Screen::NeverSleep);
  // The current orientation and the requested one differ: the screen is in landscape now, while
  // auto-rotation is asked for with portrait excluded.
  EXPECT_EQ(Engine::Screen::Orientation(), Engine::ScreenOrientation::LandscapeLeft);
  EXPECT_EQ(Engine::Screen::RequestedOrientation(), Engine::ScreenOrientation::AutoRotation);
  EXPECT_FALSE(Engine::Screen::AutorotateToPortrait());
  EXPECT_TRUE(Engine::Screen::AutorotateToLandscapeRight());
  EXPECT_TRUE(Core::ThreadHelper::IsMainThread());
  EXPECT_TRUE(UI::GRoot::inst().Batching());
  EXPECT_FLOAT_EQ(UI::GRoot::inst().Width(), 1280);
  // The shader bundle comes from the package.
  ASSERT_TRUE(Core::Shaders::Bundle);
  EXPECT_NE(Core::Shaders::GetShader("Standard"), nullptr);
  // The loading screen is up with the English tip; its bar waits for the logo.
  ASSERT_TRUE(loader->ui);
  EXPECT_EQ(loader->ui->progressTxt->Text(), "Loading the game");
  EXPECT_EQ(loader->ui->DefaultTips,
            (Strings{"10", "Loading the game", "Starting the game", "Sound", "Service"}));
  // Hidden although its texts are already filled in; the check after ON_SHOW_LOADING expects it to
  // be visible.
  EXPECT_FALSE(loader->ui->uiRoot->Visible());
  EXPECT_FALSE(loader->ui->bugBtn->Visible());
  // The package's bundle was let go once the screen was made.
  EXPECT_EQ(Engine::AssetBundle::FindLoaded("uiviews/duqu_qidong.bytes"), nullptr);

  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
  Frames(40);  // the bars' tweens and the full bar's transition
  EXPECT_TRUE(loader->ui->uiRoot->Visible());
  EXPECT_FALSE(loader->ui->bg->Visible());
  EXPECT_EQ(loader->ui->percentText->Text(), "100%");
  EXPECT_EQ(loader->ui->transition->PlayCount(), 1);

  std::ostringstream out;
  UI::TerminalView view(out, {});
  view.Update();
  // The bar is 30 characters wide and all of them are filled at 100 percent; the tip follows on
  // its own line.
  EXPECT_EQ(view.Render(), "[##############################] 100%\nLoading the game\n");
  EXPECT_EQ(view.PendingDialogs(), 0);
}

TEST_F(LauncherLoaderTest, DestructionUnloadsTheLoginBundlesAndLeavesTheLoginObjects) {
  LauncherLoader* loader = StartLauncher(BundleMode());
  Frame();
  // Both bundles must be held at this point, or the checks for unloaded bundles below would pass
  // without showing anything.
  ASSERT_TRUE(loader->loginScenebundle && loader->loginLogoBundle);
  // Destroys the object within the call, so the results can be checked without running another
  // frame.
  Engine::SceneObject::DestroyNow(loader->Owner());
  EXPECT_EQ(Engine::AssetBundle::FindLoaded("scenes/vru_login.bytes"), nullptr);
  // The logo bundle's name is the logo's own name, logo_eng, put behind "scenes/vru_login_logo_".
  EXPECT_EQ(Engine::AssetBundle::FindLoaded("scenes/vru_login_logo_logo_eng.bytes"), nullptr);
  EXPECT_EQ(UI::GRoot::inst().NumChildren(), 0);
  // The login objects outlive their bundles and the loader, so the login stays on screen after the
  // launcher is gone.
  EXPECT_NE(Engine::SceneObject::Find("vru_login_all"), nullptr);
  EXPECT_NE(Engine::SceneObject::Find("logo_eng"), nullptr);
}

TEST_F(LauncherLoaderTest, TheDebugMarkerFileForcesTheFullLogLevel) {
  // The file's presence is enough, as nothing is written into it. The temporary stream closes at
  // the end of the statement, so the file is on disk before the launcher starts.
  std::ofstream(persistent / "5f0c3e8a9b7d41e2a6c4f81d3b9e0a72") << "";
  // The settings ask for errors only, so a filter level of Log can come only from the marker file.
  StartLauncher(BundleMode({{"LogType", "Error"}, {"IsEnableLog", true}}));
  EXPECT_EQ(Engine::LogConsole::FilterLevel(), Engine::LogLevel::Log);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Log, "热更目录Log："), 1);
}

TEST_F(LauncherLoaderTest, ResourceModeStartsWithoutBundles) {
  MountResources();
  // Started without BundleMode, so the bundle flag is not set and the scene, logo and screen have
  // to come from the mounted resources.
  LauncherLoader* loader = StartLauncher();
  ASSERT_TRUE(loader->ui);
  EXPECT_FALSE(loader->loginScenebundle);
  EXPECT_NE(Engine::SceneObject::Find("logo_eng"), nullptr);
  EXPECT_FALSE(Core::Shaders::Bundle);
  ASSERT_TRUE(RunUntilReport("ON_SHOW_LOADING"));
}

}  // namespace
