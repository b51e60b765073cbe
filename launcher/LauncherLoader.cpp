// The start-up sequence, the SDK wait, the login scene and logo, and the late-frame pump.
#include "launcher/LauncherLoader.h"

#include "core/FileLogger.h"
#include "core/TextFormat.h"
#include "core/ThreadHelper.h"
#include "core/TimerManager.h"
#include "launcher/HotfixTip.h"
#include "launcher/LauncherAlert.h"
#include "launcher/LauncherBuildSettings.h"
#include "launcher/LauncherSounds.h"
#include "launcher/LauncherUpdater2.h"
#include "launcher/LauncherUtils.h"
#include "launcher/LoginButtonsWrap.h"
#include "net/HTTPConnections.h"
#include "package/BundleNaming.h"
#include "package/BundleSystem.h"
#include "package/Shaders.h"
#include "platform/engine/Application.h"
#include "platform/engine/Caching.h"
#include "platform/engine/ComponentTypes.h"
#include "platform/engine/EngineSettings.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SplashScreen.h"
#include "platform/engine/Time.h"
#include "platform/runtime/ExceptionText.h"
#include "platform/runtime/File.h"
#include "platform/runtime/TextUtil.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/UIObjectFactory.h"
#include "platform/ui/UIPackage.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKBIEvent.h"
#include "sdk/SDKCrashReportHander.h"
#include "sdk/SDKDefaultHander.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKReportName.h"
#include "sdk/SDKTools.h"
#include "sdk/SdkBIEventName.h"

#include <filesystem>
#include <limits>

namespace {

using Engine::LogConsole;
using SDKModule::SDKManager;
using SDKModule::SDKReportName;
using SDKModule::SDKTools;

// Used in two places: the target rate set in WakeSequence, and the divisor the logo countdown in
// OnUpdate falls back to when the engine reports a target rate of 0 or less.
constexpr int kDefaultFrameRate = 30;

// The edition's logo name, by the operator id.
std::string EditionLogoName() {
  // The tests run in order and the first match wins. The names serve as parts of asset paths and
  // of the animation state name, and ArmLogo compares against "logo_eng" by text, so a changed
  // name has to change in those places and in the assets too.
  if (LauncherUtils::IsTaiWan()) return "logo_dmr";
  if (LauncherUtils::IsKorea()) return "logo_korea";
  if (LauncherUtils::IsJapan()) return "logo_japan";
  if (LauncherUtils::IsArabic()) return "logo_ME";
  return "logo_eng";
}

// A copy of `asset` named `name` that survives scene loads; null when it cannot be made.
Engine::SceneObject* PlaceKept(const Engine::SceneObjectTemplate& asset, const std::string& name) {
  // The caller gets a plain pointer and is expected to use it at once; what has to outlast the
  // call is stored as an engine handle, as ArmLogo does for the animation and the sounds.
  Engine::SceneObject* copy = asset.Instantiate().Get();
  if (copy != nullptr) {
    copy->SetName(name);
    copy->KeepAcrossLoads();
  }
  return copy;
}

// Every report of the start-up is a key step of the page-view kind.
void Report(SDKReportName name) {
  ReportSDKV1::ReportSDK::GetInstance().SubmitAsync(std::string(SDKModule::NameOf(name)), true, "PageView");
}

void Funnel(SDKModule::SdkBIEventName name) {
  SDKModule::SDKBIEvent::Report(std::string(SDKModule::NameOf(name)), 2, "");
}

// A text preference, or the text of an int stored under the key.
std::string PreferenceText(const std::string& key) {
  // An empty result has two causes: the key is absent, or its value was not readable as text.
  // HasKey tells them apart, so an absent key returns an empty text without the second read. An
  // int 3 under the key comes back as "3".
  std::string text = Engine::PreferenceStore::GetString(key, "");
  if (!text.empty() || !Engine::PreferenceStore::HasKey(key)) return text;
  // The smallest int marks "no int here", because 0 and negative numbers are legitimate stored
  // values. A stored value equal to that marker would therefore read as empty.
  constexpr int kAbsent = std::numeric_limits<int>::min();
  const int number = Engine::PreferenceStore::GetInt(key, kAbsent);
  return number == kAbsent ? std::string() : Core::ToText(number);
}

// Accepts the level as a number from 0 to 4 or as its name. Anything else, such as 7, an unknown
// name or a missing field, yields the fallback, which ApplyFields sets to the current LogType.
Engine::LogLevel ParseLogType(const Engine::SerializedFields& fields, Engine::LogLevel fallback) {
  const nlohmann::json& value = fields.GetJson("LogType");
  if (value.is_number_integer()) {
    const int number = value.get<int>();
    if (number >= 0 && number <= 4) return static_cast<Engine::LogLevel>(number);
  }
  // Names are matched exactly, case included, against the text LogLevelName gives for each level.
  if (value.is_string())
    for (auto level : {Engine::LogLevel::Error, Engine::LogLevel::Assert, Engine::LogLevel::Warning,
                       Engine::LogLevel::Log, Engine::LogLevel::Exception})
      if (value.get<std::string>() == Engine::LogLevelName(level)) return level;
  return fallback;
}

}  // namespace

void LauncherLoader::RegisterType() {
  Engine::ComponentTypes::Register<LauncherLoader>(
      TypeName, [](LauncherLoader& loader, const Engine::SerializedFields& fields) { loader.ApplyFields(fields); });
}

// Each flag passes its current value as the default, so a field the scene leaves out keeps the
// value from the header.
void LauncherLoader::ApplyFields(const Engine::SerializedFields& fields) {
  IsEnableLog = fields.GetBool("IsEnableLog", IsEnableLog);
  LogType = ParseLogType(fields, LogType);
  IsUseSDK = fields.GetBool("IsUseSDK", IsUseSDK);
  IsDropSend = fields.GetBool("IsDropSend", IsDropSend);
  IsDropRecv = fields.GetBool("IsDropRecv", IsDropRecv);
  IsUseAssetBundle = fields.GetBool("IsUseAssetBundle", IsUseAssetBundle);
  IsUseGMRechange = fields.GetBool("IsUseGMRechange", IsUseGMRechange);
  IsShowFPS = fields.GetBool("IsShowFPS", IsShowFPS);
  IsUseHotUpdate = fields.GetBool("IsUseHotUpdate", IsUseHotUpdate);
  IsUseIMSDK = fields.GetBool("IsUseIMSDK", IsUseIMSDK);
  IsTuoGuanLogin = fields.GetBool("IsTuoGuanLogin", IsTuoGuanLogin);
  IsCloseGuide = fields.GetBool("IsCloseGuide", IsCloseGuide);
  IsSaveGuideRequest = fields.GetBool("IsSaveGuideRequest", IsSaveGuideRequest);
  // Assigned only for a JSON string, so a missing field leaves the optional empty, which stays
  // distinct from a GuideInfo that is present but blank.
  if (fields.GetJson("GuideInfo").is_string()) GuideInfo = fields.GetString("GuideInfo");
}

// rfind with position 0 matches only at the very start, so the five characters of "logo_" are cut
// only when they are a prefix. "logo_ME" with the competition flag gives
// "vru_login_logo_ME_kvk_ani"; a name without the prefix is used whole.
std::string LauncherLoader::LogoStateName(const std::string& logoName, bool competitionLogo) {
  const std::string edition = logoName.rfind("logo_", 0) == 0 ? logoName.substr(5) : logoName;
  return "vru_login_logo_" + edition + (competitionLogo ? "_kvk_ani" : "_ani");
}

// The order matters: InitialisationStep may change LogType and, without the SDK, fills in the ids,
// while WakeSequence passes LogType to the console and may run ShowLogin.
void LauncherLoader::OnWake() {
  InitialisationStep();
  WakeSequence();
}

void LauncherLoader::InitialisationStep() {
  SDKTools::reviewOpGameId = std::string(LauncherBuildSettings::ReviewOpGameId);
  // Without the SDK the ids come from the build settings. With it they are left untouched here,
  // and OnUpdate takes a non-empty operator id as the signal to show the login scene.
  if (!IsUseSDK) {
    SDKTools::gameId = std::string(LauncherBuildSettings::DefaultGameId);
    SDKTools::opId = std::string(LauncherBuildSettings::DefaultOpId);
    SDKTools::opGameId = std::string(LauncherBuildSettings::DefaultOpGameId);
  }
  Engine::EngineSettings::SetVSyncCount(0);
  Engine::EngineSettings::SetRunInBackground(Engine::Application::IsEditor());
  const std::string& persistent = Engine::Application::PersistentDataPath();
  // The marker file overrides the level from the scene's fields. The empty test keeps a missing
  // data path from turning the lookup into one at the file system's root.
  if (!persistent.empty() &&
      Runtime::File::Exists(persistent + "/" + std::string(LauncherBuildSettings::DebugMarkerFileName)))
    LogType = Engine::LogLevel::Log;
  // The overload with an error code returns an empty path on failure instead of throwing, so a
  // failed lookup cannot stop the start-up over a log line.
  std::error_code error;
  const std::string current = std::filesystem::current_path(error).string();
  LogConsole::Log(Core::Format("热更目录{2}：{0}\n{1}", persistent, current, Engine::LogLevelName(LogType)));
}

// The reports between the stages show how far a start-up got, so a stage that is moved should take
// its report along.
void LauncherLoader::WakeSequence() {
  Report(SDKReportName::ON_ENGINE_AWAKE);

  Engine::Time::SetTargetFrameRate(kDefaultFrameRate);
  Engine::EngineSettings::SetBackgroundLoadingPriority(Engine::ThreadPriority::High);
  Engine::Caching::SetCompressionEnabled(false);
  Engine::Screen::SetSleepTimeout(Engine::Screen::NeverSleep);
  Engine::EngineSettings::SetFog(false);
  Core::ThreadHelper::Init();

  Engine::Screen::SetAutorotateToLandscapeLeft(true);
  Engine::Screen::SetAutorotateToLandscapeRight(true);
  Engine::Screen::SetAutorotateToPortrait(false);
  Engine::Screen::SetAutorotateToPortraitUpsideDown(false);
  // The permitted rotations are set above, before auto-rotation is switched on. A screen that is
  // not yet in landscape is first turned to landscape left; one that already is keeps its side.
  const auto orientation = Engine::Screen::Orientation();
  if (orientation != Engine::ScreenOrientation::LandscapeLeft && orientation != Engine::ScreenOrientation::LandscapeRight)
    Engine::Screen::SetOrientation(Engine::ScreenOrientation::LandscapeLeft);
  Engine::Screen::SetOrientation(Engine::ScreenOrientation::AutoRotation);

  Report(SDKReportName::ON_APP_SETTING_OK);
  LauncherUtils::ClearEngineCache();
  Report(SDKReportName::ON_CLEAN_CACHE_OK);

  // With the SDK this call is left to OnSdkInitSuccess, so crash reporting starts on one path or
  // the other according to IsUseSDK.
  if (!IsUseSDK) SDKModule::SDKCrashReportHander::Init();

  LogConsole::SetEnabled(IsEnableLog);
  LogConsole::SetFilterLevel(LogType);

  UI::GRoot& root = UI::GRoot::inst();
  root.SetBatching(true);
  root.SetContentScaleFactor(1280, 720, UI::ScreenMatchMode::MatchWidthOrHeight);

  Report(SDKReportName::ON_PERMISSION_REQUEST_BEGIN);
  Report(SDKReportName::ON_PERMISSION_REQUEST_OK);

  // A failure is logged and the start-up goes on. ON_BUNDLE_SYSTEM_OK is then not sent, which is
  // how the reports tell the two outcomes apart.
  try {
    Core::BundleSystem::Initialize();
    Report(SDKReportName::ON_BUNDLE_SYSTEM_OK);
  } catch (...) {
    LogConsole::LogError("BundleSystem.Initialize failed: " + Runtime::CurrentExceptionText());
  }

  // The shader bundle always comes from the package, never from the hot-update folder.
  if (IsUseAssetBundle)
    Core::Shaders::Bundle = LauncherUtils::LoadAssetBundle(std::string(Core::BundleNaming::ShaderBundleFile), false);

  // Comes after the bundle set-up because ShowLogin checks for and loads scene bundles. The
  // loading screen does not exist yet, so `ui` is null during this call and ShowLogin skips its
  // step on it. With the SDK, OnUpdate makes the call instead.
  if (!IsUseSDK) ShowLogin();

  CreateLoadingScreen();
}

void LauncherLoader::CreateLoadingScreen() {
  // The extensions have to be registered before CreateObject below: the cast to LauncherUI
  // succeeds only if the factory built "Main" as that class.
  UI::UIObjectFactory::SetPackageItemExtension(LauncherUI::URL, [] { return std::make_shared<LauncherUI>(); });
  UI::UIObjectFactory::SetPackageItemExtension(LauncherAlert::URL, [] { return std::make_shared<LauncherAlert>(); });
  UI::UIObjectFactory::SetLoaderExtension([] { return std::make_shared<ImageLoader>(); });
  // The toolkit is told not to unload bundles because this method closes the package's bundle
  // itself at its end.
  UI::UIPackage::unloadBundleByToolkit = false;

  std::shared_ptr<Engine::AssetBundle> bundle;
  UI::UIPackage* package = LauncherUtils::LoadUIPackage("UIViews/duqu_qidong", bundle, IsUseAssetBundle);
  if (package != nullptr) Report(SDKReportName::ON_LOAD_FIRET_UI_OK);
  else LogConsole::LogError("LauncherLoader: the loading screen's package UIViews/duqu_qidong is missing");

  HotfixTip::Inst().IsUseAssetBundle = IsUseAssetBundle;

  if (package != nullptr) {
    // The cast gives null when the item is missing or of another class. `ui` then stays null and
    // the start-up continues without a loading screen, which is why the other methods test `ui`
    // before using it.
    ui = std::dynamic_pointer_cast<LauncherUI>(package->CreateObject("Main"));
    if (ui) {
      ui->uiPackage = package;
      UI::GRoot::inst().AddChild(ui);
      ui->MakeFullScreen();
      ui->SetIsUseAssetBundle(IsUseAssetBundle);
    } else {
      LogConsole::LogError("LauncherLoader: the loading screen's item Main is not a LauncherUI");
    }
  }
  // Done after "Main" has been created, so the bundle is still open while the item is built. No
  // bundle was handed out if the pointer is null.
  if (bundle) bundle->Unload(false);
  if (ui) Report(SDKReportName::ON_CREATE_UI_OK);
}

// Without the SDK there is no success callback to wait for, so the flag is set here and WaitForSdk
// passes straight through its loop.
void LauncherLoader::OnStart() {
  Report(SDKReportName::ON_BEGIN_START);
  Report(SDKReportName::ON_HTTP2_INIT_OK);
  if (!IsUseSDK) isSdkInit = true;
}

void LauncherLoader::OnUpdate() {
  // ShowLogin sets isShowLogin as it begins, so this runs once, in the first frame that finds an
  // operator id.
  if (IsUseSDK && !isShowLogin && !SDKTools::GetOpId().empty()) ShowLogin();

  if (Engine::SplashScreen::IsFinished() && !isSdkIniting) {
    // Set before InitSDK is called, so the start is issued once even if the call reports back
    // immediately. The mode without the SDK also passes through here, with no handler.
    isSdkIniting = true;
    if (IsUseSDK) {
      auto handler = std::make_shared<SDKModule::SDKDefaultHander>(
          true, Core::CallBack0(this, [this] { OnSdkInitSuccess(); }));
      SDKManager::InitSDK(true, handler);
    } else {
      SDKManager::InitSDK(false, nullptr);
    }
    Report(SDKReportName::ON_SDK_INIT_MANAGER_OK);
  }

  // The animation handle doubles as the armed flag: clearing it makes this branch run once, so one
  // WaitForSdk routine is started. Time is tested before it is reduced, so a logo of 1 s at a
  // target rate of 30 takes about 30 frames of counting down, and the loading bar appears in the
  // frame after.
  if (animationTime <= 0 && logoAnimation) {
    logoAnimation = nullptr;
    if (ui) ui->ShowLoading();
    StartRoutine(WaitForSdk());
  } else if (animationTime > 0) {
    // Counted per frame, whatever the real frame time: the logo's length in frames at the target rate.
    const int rate = Engine::Time::TargetFrameRate() > 0 ? Engine::Time::TargetFrameRate() : kDefaultFrameRate;
    animationTime -= 1.0f / static_cast<float>(rate);
  }
}

// Can arrive before or after the logo has run out. The flag just stays set until WaitForSdk looks
// at it, so either order works.
void LauncherLoader::OnSdkInitSuccess() {
  isSdkInit = true;
  SDKManager::SetIsSDKInitialized(true);
  Report(SDKReportName::ON_SDK_INIT_SUCCESS_CALL);
  SDKManager::Invoke("advert", "track", {{"event_id", "ad_open"}});
  SDKManager::Invoke("mobpushsdk", "setAPNsShowForeground", {{"isShow", 0}});
  SDKModule::SDKCrashReportHander::Init();
}

// Checks the flag once a frame, and not at all beyond the first test if it is already set.
// SetIsSDKInitialized is repeated here because OnSdkInitSuccess does not run in the mode without
// the SDK.
Engine::Routine LauncherLoader::WaitForSdk() {
  while (!isSdkInit) co_yield Engine::Wait::NextFrame();
  SDKManager::SetIsSDKInitialized(true);
  Report(SDKReportName::ON_SDK_INIT_CALL_OK);
  SDKManager::Invoke("tools", "getClientIPInfoJson");
  OnSplashCompleted();
}

void LauncherLoader::OnSplashCompleted() {
  Report(SDKReportName::ON_SHOW_LOADING);
  Funnel(SDKModule::SdkBIEventName::GameInitSuccess);
  // Read before the branch, so the domains are filled in with or without hot update.
  webAddress = Runtime::Text::SplitNonEmptyLines(LauncherUtils::LoadTextAsset("Config/DomainConfig", IsUseAssetBundle));
  if (!IsUseHotUpdate) {
    OnUpdateCompleted();
    return;
  }
  // Control comes back through OnUpdateCompleted, which StartUpdater binds to the updater's
  // completion; nothing else in this method continues the start-up.
  if (steps.RunUpdater) steps.RunUpdater(*this, webAddress, SDKTools::GetOpGameId(), SDKTools::GetOpId());
}

// The entries receive the loader as an argument instead of capturing one, since this is a static
// function whose result initialises a member.
LauncherSteps LauncherLoader::RealSteps() {
  LauncherSteps real;
  real.RunUpdater = [](LauncherLoader& loader, const std::vector<std::string>& domains, const std::string& opGameId,
                       const std::string& opId) { loader.StartUpdater(domains, opGameId, opId); };
  real.CopyUpdaterResult = [](LauncherLoader& loader) { loader.CopyUpdaterResult(); };
  real.FreeAllConnections = [] { Core::HTTPConnections::FreeAllConnections(); };
  // Has to call LoadAssemblies: LoadAssemblyDll itself runs this step, so naming it here would
  // recurse without end.
  real.LoadAssemblyDll = [](LauncherLoader& loader) { loader.LoadAssemblies(); };
  real.ShowLoginButtons = &LoginButtonsWrap::Show;
  real.FindPlayAudioSource = &LauncherSounds::Find;
  real.DisableAudioSources = &LauncherSounds::DisableSources;
  real.StopMusic = &LauncherSounds::StopMusic;
  return real;
}

void LauncherLoader::StartUpdater(const std::vector<std::string>& domains, const std::string& opGameId,
                                  const std::string& opId) {
  Engine::SceneObject* object = Owner();
  if (object == nullptr) {
    LogConsole::LogError("LauncherUpdater2: the launcher has no object to run the update on");
    return;
  }
  // Both callbacks are attached before Run, so progress or completion raised during that call is
  // not lost. The progress callback tests `ui` because the screen may have failed to load or been
  // released in OnDestroy.
  LauncherUpdater2* added = object->AddComponent<LauncherUpdater2>();
  updater = Engine::Handle<LauncherUpdater2>(added);
  added->OnProgress += Core::CallBack<float, std::string>(this, [this](float percent, std::string txt) {
    if (ui) ui->OnProgress(percent, txt);
  });
  added->OnUpdateCompleted += Core::CallBack0(this, &LauncherLoader::OnUpdateCompleted);
  added->Run(domains, opGameId, opId);
}

void LauncherLoader::CopyUpdaterResult() {
  const LauncherUpdater2* source = updater.Get();
  // Null when no update was run or the updater has been destroyed. The members then keep their
  // values, which are empty optionals and a false IsCompatibleVersion if nothing was copied
  // before.
  if (source == nullptr) return;
  whiteList = source->WhiteList;
  QAMaintainUrl = source->QAMaintainUrl;
  WebSocketAddress = source->WebSocketAddress;
  UdpSocketAddress = source->UdpSocketAddress;
  IsCompatibleVersion = source->IsCompatibleVersion;
  AppStoreURL = source->AppStoreURL;
}

void LauncherLoader::SetProgress(int percent) {
  if (ui) ui->OnProgressValue(static_cast<float>(percent));
}

// The results are copied first so that they are in place when LoadAssemblyDll starts the
// hand-over, and the bar is set to 100 before that call, as the hand-over expects.
void LauncherLoader::OnUpdateCompleted() {
  if (steps.CopyUpdaterResult) steps.CopyUpdaterResult(*this);
  Funnel(SDKModule::SdkBIEventName::ON_RUN_FINISH);
  if (steps.FreeAllConnections) steps.FreeAllConnections();
  if (ui) ui->OnProgressValue(100);
  LoadAssemblyDll();
  if (LauncherUtils::IsYongCe()) {
    auto logger = Engine::SceneObject::Create("FileLogger");
    logger->AddComponent<Core::FileLogger>();
    logger->KeepAcrossLoads();
  }
}

// Goes through `steps`, so a replaced entry takes over the hand-over and an empty one turns it
// into no operation.
void LauncherLoader::LoadAssemblyDll() {
  if (steps.LoadAssemblyDll) steps.LoadAssemblyDll(*this);
}

void LauncherLoader::ShowLogin() {
  LogConsole::LogWarning("检查opid " + SDKTools::GetOpId() + "    " + Core::ToText(isSdkInit) + "     " +
                         Core::ToText(IsUseSDK));
  // Set before any loading, so a missing scene or logo does not make OnUpdate try again each
  // frame.
  isShowLogin = true;

  const LoginScene choice = ChooseLoginScene();
  // Has to come before LoadLogo: it fills loginScenebundle, and the competition logo is read from
  // that same bundle.
  auto sceneAsset = LauncherUtils::LoadObject<Engine::SceneObjectTemplate>(choice.path, loginScenebundle,
                                                                           IsUseAssetBundle, true);
  // Renaming the template gives the placed copy one fixed name, whichever of the scene paths was
  // chosen, because PlaceKept is passed this name below.
  if (sceneAsset) sceneAsset->SetName("vru_login_all");

  const std::string logoName = EditionLogoName();
  bool competitionLogo = false;
  const auto logoAsset = LoadLogo(logoName, choice.competition, competitionLogo);
  Engine::SceneObject* logo = logoAsset ? PlaceKept(*logoAsset, logoName) : nullptr;
  if (!logoAsset) LogConsole::LogWarning("LauncherLoader: logo " + logoName + " not found");
  Engine::SceneObject* scene = sceneAsset ? PlaceKept(*sceneAsset, sceneAsset->Name()) : nullptr;
  if (scene == nullptr) LogConsole::LogWarning("没有场景");

  playAudioSource = nullptr;
  if (logo != nullptr) ArmLogo(*logo, logoName, competitionLogo);
  if (scene != nullptr) SilenceSceneSounds(*scene);

  if (ui) ui->SetOpIdOver();
  if (steps.ShowLoginButtons) steps.ShowLoginButtons(IsUseAssetBundle);
}

// A missing base scene decides first: the easy scene is then used whatever the season and even if
// the kvk bundle is present.
LauncherLoader::LoginScene LauncherLoader::ChooseLoginScene() const {
  const std::string season = PreferenceText("CompetitionSeason");
  const bool hasLogin = LauncherUtils::CheckAssetBundle("Scenes/vru_login", IsUseAssetBundle, true);
  const bool hasKvk = LauncherUtils::CheckAssetBundle("Scenes/vru_login_kvk", IsUseAssetBundle, true);
  LogConsole::LogWarning("场景检查 " + Core::ToText(hasLogin) + "  " + Core::ToText(hasKvk));

  if (!hasLogin) return {"Scenes/vru_login_easy/vru_login_easy", false};
  if (season.empty()) return {"Scenes/vru_login/vru_login_all", false};
  LogConsole::LogWarning("赛季  " + season);
  // A season that is not an integer counts as no season.
  const std::optional<int> parsed = Runtime::Text::ParseInteger<int>(season);
  if (!parsed) LogConsole::LogWarning("CompetitionSeason is not an integer: " + season);
  const int number = parsed.value_or(0);
  // With the kvk bundle present, season "3" selects the competition scene, while "5", "0", "-1"
  // and "abc" (counted as 0) select the base scene. The true flag also steers LoadLogo to the
  // competition logo.
  if (number > 0 && number != 5 && hasKvk) return {"Scenes/vru_login_kvk/vru_kvk_loading", true};
  return {"Scenes/vru_login/vru_login_all", false};
}

std::shared_ptr<Engine::SceneObjectTemplate> LauncherLoader::LoadLogo(const std::string& logoName, bool competition,
                                                                      bool& competitionLogo) {
  competitionLogo = false;
  // The Arabic edition skips this branch and uses its own logo even in a competition scene. For
  // "logo_eng" the path is "Scenes/vru_login_kvk/logo_eng_kvk". If that asset is missing the
  // result is null and competitionLogo stays false; the edition's own logo is not tried.
  if (competition && !LauncherUtils::IsArabic()) {
    auto logoAsset = LauncherUtils::LoadObjectByBundle<Engine::SceneObjectTemplate>(
        "Scenes/vru_login_kvk/" + logoName + "_kvk", loginScenebundle, IsUseAssetBundle);
    competitionLogo = logoAsset != nullptr;
    return logoAsset;
  }
  return LauncherUtils::LoadObject<Engine::SceneObjectTemplate>(
      "Scenes/vru_login_logo_" + logoName + "/" + logoName, loginLogoBundle, IsUseAssetBundle, true);
}

void LauncherLoader::ArmLogo(Engine::SceneObject& logo, const std::string& logoName, bool competitionLogo) {
  logo.SetActive(true);
  Engine::SceneObject* child = logo.FindChild("logo");
  // Each lookup tolerates a null from the one before, so a missing child, component or state ends
  // in the same warning, with the countdown not armed.
  Engine::Animation* animation = child != nullptr ? child->GetComponent<Engine::Animation>() : nullptr;
  const std::string stateName = LogoStateName(logoName, competitionLogo);
  const Engine::AnimationState* state = animation != nullptr ? animation->GetState(stateName) : nullptr;
  if (state != nullptr) {
    // Handle and length are set together because OnUpdate needs both: the length to count down and
    // the handle to act when it reaches zero.
    logoAnimation = Engine::Handle<Engine::Animation>(animation);
    animationTime = state->length;
  } else {
    LogConsole::LogWarning("LauncherLoader: the logo " + logoName + " has no animation state " + stateName);
  }
  // The sounds are switched off but their handle is kept, so OnDestroy can stop the music through
  // it. Other editions leave the handle null.
  if (logoName == "logo_eng" && child != nullptr && steps.FindPlayAudioSource)
    if (Engine::Component* sounds = steps.FindPlayAudioSource(*child)) {
      playAudioSource = Engine::Handle<Engine::Component>(sounds);
      if (steps.DisableAudioSources) steps.DisableAudioSources(*sounds);
    }
}

// Unlike ArmLogo this keeps no handle, so OnDestroy does not touch the scene's sounds.
void LauncherLoader::SilenceSceneSounds(Engine::SceneObject& scene) {
  if (!steps.FindPlayAudioSource) return;
  if (Engine::Component* sounds = steps.FindPlayAudioSource(scene))
    if (steps.DisableAudioSources) steps.DisableAudioSources(*sounds);
}

void LauncherLoader::OnLateUpdate() {
  // If the main-thread queue has already run in this frame, the timers are skipped along with it.
  // Otherwise the timers go first, then the queue.
  if (Core::ThreadHelper::ExcutedFrameId() == Engine::Time::FrameCount()) return;
  Core::TimerManager::Update();
  Core::ThreadHelper::Update();
}

void LauncherLoader::OnDestroy() {
  // Detached from the root before being disposed, then reset, so callbacks that arrive later find
  // `ui` null and do nothing.
  if (ui) {
    ui->RemoveFromParent();
    ui->Dispose();
    ui.reset();
  }
  // The handle gives null if no sounds were taken or their object is already gone, so the stop
  // step runs only on a live component.
  if (Engine::Component* sounds = playAudioSource.Get(); sounds != nullptr && steps.StopMusic) steps.StopMusic(*sounds);
  // The scene and logo bundles are closed here because ShowLogin keeps them open. Either may be
  // null if ShowLogin did not run or its load opened none.
  if (loginScenebundle) loginScenebundle->Unload(false);
  if (loginLogoBundle) loginLogoBundle->Unload(false);
  loginScenebundle.reset();
  loginLogoBundle.reset();
}
