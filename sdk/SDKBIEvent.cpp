// Start-up funnel events.
#include "sdk/SDKBIEvent.h"

#include "platform/engine/Application.h"
#include "sdk/SDKManager.h"

namespace SDKModule {

void SDKBIEvent::Report(const std::string& eventName, int depth, const std::string& cdnLink) {
  VantrelV4::FuncParams extra = VantrelV4::FuncParams::object();
  extra["depth"] = depth;
  extra["game_version"] = Engine::Application::Version();
  extra["account"] = "";
  extra["server_id"] = "";
  extra["role_id"] = "";
  extra["cdn_link"] = cdnLink;
  extra["spare_one"] = "";
  VantrelV4::FuncParams params = VantrelV4::FuncParams::object();
  params["event_id"] = eventName;
  params["event_label"] = "game";
  params["desc"] = "";
  params["extra"] = std::move(extra);
  SDKManager::Invoke("stats", "reportDataFunnel", params);
}

}  // namespace SDKModule
