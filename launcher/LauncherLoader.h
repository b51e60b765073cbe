// The component on the first scene's launcher object: the client's start-up up to the hand-over, then the frame pump.
#pragma once

#include "launcher/LauncherSteps.h"
#include "launcher/LauncherUI.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Component.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SceneObjectTemplate.h"
#include "platform/engine/SerializedFields.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LauncherUpdater2;

// Wake: engine and screen settings, build-change clearing, crash reporting (at once without the SDK),
// the package index, the shader bundle, the login scene (at once without the SDK) and the loading
// screen. Every frame: the login scene once the SDK has given the operator id, the SDK start after the
// engine's splash screen, the logo countdown at 1/30 s a frame; when it has run out the loading bar
// shows and the launcher waits, without time-out, for the SDK; then the update (or none) and the
// hand-over. Late frame: timers and the main-thread queue, unless already pumped this frame. Every
// stage sends its launch-step report. The steps that reach beyond the launcher (the update, the HTTP
// pool, the hand-over, the login overlay and sounds) go through `steps`. Main thread.
class LauncherLoader : public Engine::Component {
 public:
  // The type name scenes and templates add it by; serialized fields are the flags below and GuideInfo.
  static constexpr const char* TypeName = "LauncherLoader";
  // Registers TypeName with the engine's component types.
  static void RegisterType();
  // Applies the serialized fields of a scene (members named as the fields).
  void ApplyFields(const Engine::SerializedFields& fields);

  // The real steps: the updater, the HTTP pool and the launcher's own hand-over; no login overlay and no
  // login sounds (the client has neither yet).
  static LauncherSteps RealSteps();

  // The loading screen's progress, 0 to 100.
  void SetProgress(int percent);
  // Adds the updater to the launcher's object, with the loading screen's OnProgress on its progress and
  // OnUpdateCompleted on its completion, and runs it with the domains and the operator ids.
  void StartUpdater(const std::vector<std::string>& domains, const std::string& opGameId, const std::string& opId);
  // Copies the six results (white list, addresses, compatibility, store address) of the updater
  // StartUpdater added, while it is there.
  void CopyUpdaterResult();
  // The updater's completion (also called directly without hot update): copies the update's results,
  // closes the HTTP pool, fills the bar and hands over; the test edition also starts the log file.
  void OnUpdateCompleted();
  // Loads the login scene and the edition's logo, arms the logo countdown, shows the login overlay.
  void ShowLogin();
  // Loads the downloadable assemblies and hands over to them: the metadata images one after the other,
  // then the three assembly bundles at once; once all are in, the assemblies in order and the entry
  // component "Main" of the last on the object "Main", then OnMainLoaded. Every file is checked against
  // its file list before it is used (PluginFileChecker); a file that cannot be used, a bundle, text asset,
  // assembly or type that cannot be loaded ends the load without a hand-over, with the reason logged as
  // an error and shown on the loading screen's tip line. Called once, after the bar reached 100.
  void LoadAssemblyDll();
  // The entry component has been added to `mainObj`: the bar's last tip, report ON_LOAD_DLL_FINISH, and
  // the start message "SetInitParamFromLauncher" with the 18 start values (a Core::ObjectArray: bools as
  // bool, texts as std::string or an empty std::any for none, the domains as std::vector<std::string>).
  void OnMainLoaded(Engine::SceneObject& mainObj);
  // Where the downloadable assembly `assemblyName` was loaded from in this process (empty before), for
  // the downloaded logic's own reports.
  static std::string AssemblyPath(const std::string& assemblyName);

  // The three downloadable assemblies, in load order; the entry type is taken from the last.
  static constexpr const char* AssemblyNames[] = {"Protobuf-Classes", "Protobuf-Serializer", "Plinth-Demo"};
  static constexpr int MaxMetadataImages = 999;  // images are numbered 0 up to at most 998

  // The logo state's name for an edition logo name ("logo_eng" -> "vru_login_logo_eng_ani"), with
  // "_kvk" before "_ani" for the competition logo.
  static std::string LogoStateName(const std::string& logoName, bool competitionLogo);

  bool IsEnableLog = true;              // engine log console enabled
  Engine::LogLevel LogType = Engine::LogLevel::Log;  // log filter; Log when the debug marker file exists
  bool IsUseSDK = false;                // start and use the publisher SDK
  bool IsDropSend = false;              // start parameter 1
  bool IsDropRecv = false;              // start parameter 2
  bool IsUseAssetBundle = false;        // content from asset bundles, else the resources folder
  bool IsUseGMRechange = false;         // start parameter 3
  bool IsShowFPS = false;               // start parameter 6
  bool IsUseHotUpdate = false;          // version check and file update before loading
  bool IsUseIMSDK = false;              // start parameter 5
  bool IsTuoGuanLogin = false;          // start parameter 8
  bool IsCloseGuide = true;             // start parameter 4
  bool IsSaveGuideRequest = true;       // start parameter 12
  std::optional<std::string> GuideInfo;  // none; start parameter 9
  std::shared_ptr<LauncherUI> ui;       // null; the loading screen
  Engine::Handle<Engine::Animation> logoAnimation;  // null; set by ShowLogin, arms the countdown
  float animationTime = 0;              // seconds of logo countdown left
  std::vector<std::string> webAddress;  // empty; configuration-service domains
  std::optional<std::string> whiteList;         // none; from the updater
  std::optional<std::string> QAMaintainUrl;     // none; from the updater
  std::optional<std::string> WebSocketAddress;  // none; from the updater
  std::optional<std::string> UdpSocketAddress;  // none; from the updater
  bool IsCompatibleVersion = false;             // from the updater
  std::optional<std::string> AppStoreURL;       // none; from the updater
  bool isSdkInit = false;               // the SDK reported success (or is not used)
  bool isSdkIniting = false;            // the SDK start was issued
  std::shared_ptr<Engine::AssetBundle> loginScenebundle;  // null; held until destruction
  std::shared_ptr<Engine::AssetBundle> loginLogoBundle;   // null; held until destruction
  Engine::Handle<Engine::Component> playAudioSource;      // null; the logo's sounds, default edition only
  bool isShowLogin = false;             // ShowLogin ran
  LauncherSteps steps = RealSteps();    // the real steps; tests replace members before the launcher wakes
  Engine::Handle<LauncherUpdater2> updater;  // null; the updater StartUpdater added, until it is destroyed
  // The assembly load's join record: names, one text-asset slot per name, bundles completed, the object
  // "Main". Null until LoadAssemblyDll; shared with the bundle loads' completions.
  struct AssemblyJoin;
  std::shared_ptr<AssemblyJoin> assemblyJoin;

 protected:
  void OnWake() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnDestroy() override;

 private:
  void InitialisationStep();
  void WakeSequence();
  void CreateLoadingScreen();
  void OnSdkInitSuccess();
  Engine::Routine WaitForSdk();
  void OnSplashCompleted();
  // ShowLogin's steps.
  struct LoginScene {
    std::string path;          // the scene asset's address
    bool competition = false;  // the competition variant
  };
  // The login scene by the bundles present and the competition season.
  LoginScene ChooseLoginScene() const;
  // The edition's logo asset: the competition logo from the scene's bundle (competitionLogo set when it
  // was there), else the edition's own logo bundle.
  std::shared_ptr<Engine::SceneObjectTemplate> LoadLogo(const std::string& logoName, bool competition,
                                                        bool& competitionLogo);
  // Activates the logo copy, arms the countdown with its animation state's length and, in the default
  // edition, takes its login sounds (disabled) into playAudioSource.
  void ArmLogo(Engine::SceneObject& logo, const std::string& logoName, bool competitionLogo);
  // Disables the login sounds the scene copy carries.
  void SilenceSceneSounds(Engine::SceneObject& scene);
  // The real work of LoadAssemblyDll (LauncherLoaderHandOff.cpp).
  void LoadAssemblies();
  // Every bundle load of `join` has completed: the assemblies, the entry component, OnMainLoaded.
  void OnAssemblyBundlesLoaded(AssemblyJoin& join);
  // Ends the load without a hand-over: `reason` as an error and on the loading screen's tip line.
  void RefuseHandOver(const std::string& reason);
};
