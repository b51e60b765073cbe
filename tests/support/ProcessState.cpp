// The one reset of the whole process state, for the tests.
#include "tests/support/ProcessState.h"

#include "audio/components/GlobalAudioEmitter.h"
#include "audio/components/MicrophoneInput.h"
#include "audio/engine/AudioInitSettings.h"
#include "audio/engine/AudioManager.h"
#include "audio/engine/AudioPathSettings.h"
#include "audio/engine/BankManager.h"
#include "audio/engine/EmitterManager.h"
#include "audio/engine/MusicTransport.h"
#include "audio/engine/ListenerManager.h"
#include "audio/engine/MidiManager.h"
#include "audio/engine/TnAssetLoader.h"
#include "audio/engine/TnEngineHelper.h"
#include "core/ConfigManager.h"
#include "core/GlobalEvent.h"
#include "core/GlobalSettings.h"
#include "core/Logger.h"
#include "core/ThreadHelper.h"
#include "core/TimeKit.h"
#include "core/TimerManager.h"
#include "launcher/HotfixTip.h"
#include "launcher/LauncherUpdater2.h"
#include "launcher/LoginButtonsWrap.h"
#include "net/HTTPConnections.h"
#include "net/HttpDNS.h"
#include "net/HttpDNSCache.h"
#include "package/BundleStreamFile.h"
#include "platform/android/AndroidLooper.h"
#include "platform/android/DeviceFacts.h"
#include "platform/android/JavaRegistry.h"
#include "platform/android/NativeLibrary.h"
#include "platform/android/SceneMessenger.h"
#include "platform/crashreport/CrashReportClient.h"
#include "platform/engine/Application.h"
#include "platform/engine/AudioRender.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Caching.h"
#include "platform/engine/EngineSettings.h"
#include "platform/engine/FrameDriver.h"
#include "platform/engine/GL.h"
#include "platform/engine/Graphics.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Gyroscope.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/MidiInputQueue.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Random.h"
#include "platform/engine/QualitySettings.h"
#include "platform/engine/RenderLog.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/RendererVisibility.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ShaderGlobals.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SplashScreen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/runtime/Environment.h"
#include "platform/runtime/ThreadPool.h"
#include "platform/script/MetadataImages.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/GRoot.h"
#include "platform/ui/GTween.h"
#include "platform/ui/UIObjectFactory.h"
#include "platform/ui/UIPackage.h"
#include "sdk/AndroidCallVantrel.h"
#include "sdk/ReportSDK.h"
#include "sdk/SDKManager.h"
#include "sdk/SDKTools.h"
#include "sdk/Vantrel.h"
#include "sdk/VantrelCallAndroid.h"
#include "tests/core/CustomEncryptionTestAccess.h"
#include "tests/net/CSocketCryptoTestAccess.h"
#include "tests/package/BundleSystemTestAccess.h"
#include "tests/package/ResourceDownloaderTestAccess.h"
#include "tests/package/ShadersTestAccess.h"

namespace TestSupport {

void ResetProcessState() {
  // The scene: every object and component, pending operations, bundles, the start-up scene, the clocks.
  Engine::FrameDriver::Reset();
  Engine::AudioRender::ResetState();
  Engine::Random::Reset();
  Engine::Gyroscope::Reset();
  Engine::MidiInputQueue::Reset();
  // Pool work still running could write to the state reset below.
  Runtime::ThreadPool::WaitForIdle();

  // launcher/
  LauncherUpdater2::OpenURL = nullptr;
  HotfixTip::Dispose();
  LoginButtonsWrap::ResetForTests();

  // audio/
  Tonalis::BankManager::ResetForTests();
  Tonalis::TnAssetLoader::ResetForTests();
  Tonalis::EmitterManager::ResetForTests();
  Tonalis::MusicTransport::ResetForTests();
  Tonalis::ListenerManager::ResetForTests();
  Tonalis::AudioManager::ResetForTests();
  Tonalis::AudioInitSettings::ResetForTests();
  Tonalis::AudioPathSettings::ResetForTests();
  Tonalis::Tools::TnEngineHelper::ResetForTests();
  Tonalis::Components::GlobalAudioEmitter::ResetForTests();
  Tonalis::Components::MicrophoneInput::ResetForTests();
  Tonalis::Midi::MidiManager::ResetForTests();

  // sdk/
  SDKModule::SDKManager::ResetForTests();
  SDKModule::SDKTools::ResetForTests();
  VantrelV4::Vantrel::ResetForTests();
  VantrelV4::VantrelCallAndroid::ResetForTests();
  VantrelV4::Classes::AndroidCallVantrel::ResetForTests();
  ReportSDKV1::ReportSDK::ResetForTests();

  // package/
  Core::ShadersTestAccess::Reset();
  Core::ResourceDownloaderTestAccess::Reset();
  Core::BundleSystemTestAccess::Reset();
  Core::BundleStreamFile::CloseAll();

  // net/ (the processor count first: the connection pool sizes its slots from it)
  Runtime::Environment::SetProcessorCount(0);
  Core::HTTPConnections::ResetForTests();
  Core::HttpDNS::ResetForTests();
  Core::HttpDNSCache::ResetForTests();
  Core::HttpDNSCache::SetClockForTests({});
  Core::CSocketCryptoTestAccess::Reset();

  // core/
  Core::ConfigManager::Reset();
  Core::TimerManager::ResetForTests();
  Core::ThreadHelper::ResetForTests();
  Core::TimeKit::ResetForTests();
  Core::CustomEncryptionTestAccess::Reset();
  Core::GlobalEvent::Dispose();
  Core::GlobalSettings::SetIsEnabledBloom(true);
  Core::Logger::SetOnLog({});
  Core::Logger::SetOnLogWarn({});
  Core::Logger::SetOnLogError({});
  Core::Logger::SetOnLogException({});
  Core::Logger::isEditor = false;

  // platform/ui
  UI::GRoot::ResetForTests();
  UI::UIPackage::RemoveAllPackages();
  UI::UIPackage::unloadBundleByToolkit = true;
  UI::UIObjectFactory::Clear();
  UI::GTween::Reset();
  Tween::Tweens::ResetForTests();

  // platform/android, platform/crashreport, platform/script
  CrashReport::CrashReportClient::Reset();
  Android::AndroidLooper::Reset();
  Android::SceneMessenger::Reset();
  Android::JavaRegistry::Reset();
  Android::DeviceFacts::Reset();
  Android::NativeLibrary::SetIsX86Arch(false);
  Script::MetadataImages::Reset();

  // platform/engine
  Engine::Resources::Unmount();
  Engine::PreferenceStore::Close();
  Engine::PreferenceStore::DeleteAll();
  Engine::SceneManager::Reset();
  Engine::Screen::Reset();
  Engine::EngineSettings::Reset();
  Engine::SplashScreen::Reset();
  Engine::Caching::Reset();
  Engine::Application::Reset();
  Engine::LogConsole::Reset();
  Engine::QualitySettings::Reset();
  Engine::ShaderGlobals::Reset();
  Engine::RenderTexture::ResetPool();
  Engine::SystemInfo::Reset();
  Engine::GUI::Reset();
  Engine::GL::Reset();
  Engine::Camera::ResetRenderCallbacks();
  Engine::Graphics::ClearLog();
  Engine::RenderLog::Reset();
  Engine::RendererVisibility::ResetForTests();

  // platform/runtime
  Runtime::ThreadPool::SetUnhandledExceptionHook({});
}

}  // namespace TestSupport
