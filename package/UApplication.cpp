// The application root component: log wiring, resources, tweening and tables set up, the frame pump, the pool's release.
#include "package/UApplication.h"

#include "core/ConfigManager.h"
#include "core/Logger.h"
#include "core/ThreadHelper.h"
#include "core/TimerManager.h"
#include "net/HTTPConnections.h"
#include "package/ResourceDownloader.h"
#include "package/ResourceManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace Core {

void UApplication::OnWake() {
  Logger::isEditor = Engine::Application::IsEditor();
  Logger::SetOnLog(CallBack<std::string>([](std::string text) { Engine::LogConsole::Log(text); }));
  Logger::SetOnLogWarn(CallBack<std::string>([](std::string text) { Engine::LogConsole::LogWarning(text); }));
  Logger::SetOnLogError(CallBack<std::string>([](std::string text) { Engine::LogConsole::LogError(text); }));
  Logger::SetOnLogException(CallBack<std::string>(this, [this](std::string text) { OnException(text); }));
  SingletonBehaviour<UApplication>::OnWake();
  sInstance = this;
  Engine::SceneObject* owner = Owner();
  owner->AddComponent<ResourceManager>();
  owner->KeepAcrossLoads();
  Tween::Tweens::Init(true, true, Tween::LogBehaviour::Default);
  ConfigManager::Reset();
}

void UApplication::OnDestroy() {
  // On-demand downloads first: their requests would otherwise outlive the client, each holding itself.
  ResourceDownloader::AbortAll();
  HTTPConnections::FreeAllConnections();
  SingletonBehaviour<UApplication>::OnDestroy();
}

void UApplication::OnException(const std::string& text) { Engine::LogConsole::LogError(text); }

void UApplication::OnUpdate() {
  TimerManager::Update();
  ThreadHelper::Update();
}

}  // namespace Core
