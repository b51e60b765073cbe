// The start-up funnel events: sent as the event id of SDKBIEvent::Report by member name.
#pragma once

#include <string_view>

namespace SDKModule {

enum class SdkBIEventName {
  GameInitSuccess = 0,
  ON_RUN_UPDATE = 1,
  ON_UPDATE_HTTP_1_SUCCESS = 2,
  ON_LOAD_CDN_SETTING_FILE = 3,
  ON_LOAD_CDN_SETTING_FILE_SUCCESS = 4,
  ON_UPDATE_DOWNLOAD_ = 5,
  ON_UPDATE_FINISH = 6,
  ON_RUN_FINISH = 7,
};

// The member name ("GameInitSuccess"); the empty text for a value outside the table.
std::string_view NameOf(SdkBIEventName name);

}  // namespace SDKModule
