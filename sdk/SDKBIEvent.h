// The sender of the start-up funnel events to the SDK's statistics module.
#pragma once

#include <string>

namespace SDKModule {

// Static; main thread.
class SDKBIEvent {
 public:
  // SDK call "stats"/"reportDataFunnel" with, in order, "event_id" = eventName, "event_label" = "game",
  // "desc" = "", "extra" = {"depth": depth (a number), "game_version": the application version,
  // "account", "server_id", "role_id": "", "cdn_link": cdnLink, "spare_one": ""}. Passes only through
  // SDKManager's open gate.
  static void Report(const std::string& eventName, int depth, const std::string& cdnLink);
};

}  // namespace SDKModule
