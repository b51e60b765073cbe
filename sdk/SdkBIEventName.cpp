// Names of the start-up funnel events.
#include "sdk/SdkBIEventName.h"

#include <iterator>

namespace SDKModule {
namespace {

constexpr std::string_view kNames[] = {
    "GameInitSuccess",          "ON_RUN_UPDATE",       "ON_UPDATE_HTTP_1_SUCCESS", "ON_LOAD_CDN_SETTING_FILE",
    "ON_LOAD_CDN_SETTING_FILE_SUCCESS", "ON_UPDATE_DOWNLOAD_", "ON_UPDATE_FINISH",   "ON_RUN_FINISH",
};

}  // namespace

std::string_view NameOf(SdkBIEventName name) {
  const int index = static_cast<int>(name);
  if (index < 0 || index >= static_cast<int>(std::size(kNames))) return {};
  return kNames[index];
}

}  // namespace SDKModule
