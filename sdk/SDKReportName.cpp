// Names and key-step flags of the launch steps.
#include "sdk/SDKReportName.h"

#include <iterator>

namespace SDKModule {
namespace {

struct Step {
  std::string_view name;
  bool key;
};

// Indexed by value - 100.
constexpr Step kSteps[] = {
    {"ON_ENGINE_AWAKE", true},
    {"ON_APP_SETTING_OK", true},
    {"ON_CLEAN_CACHE_OK", true},
    {"ON_SDK_INIT_MANAGER_OK", true},
    {"ON_SDK_CRASH_HANDLER_OK", true},
    {"ON_LOAD_FIRET_UI_OK", true},
    {"ON_CREATE_UI_OK", true},
    {"ON_BEGIN_START", true},
    {"ON_PERMISSION_REQUEST_BEGIN", true},
    {"ON_PERMISSION_REQUEST_OK", true},
    {"ON_HTTP2_INIT_OK", true},
    {"ON_BUNDLE_SYSTEM_OK", true},
    {"ON_SDK_INIT_CALL_OK", true},
    {"ON_SDK_INIT_SUCCESS_CALL", true},
    {"ON_SHOW_LOADING", true},
    {"ON_RUN_UPDATE", true},
    {"ON_UPDATE_HTTP_ERROR", false},
    {"ON_UPDATE_HTTP_INFO_ERROR", false},
    {"ON_ALERT_FOUND_NEWVERSION", false},
    {"ON_PLAYER_SELECT_UPDATE_NEWVERSION", false},
    {"ON_PLAYER_SELECT_NOUPDATE_NEWVERSION", false},
    {"ON_PLAYER_SELECT_RETRY_1", false},
    {"ON_PLAYER_SELECT_CANCEl_1", false},
    {"ON_UPDATE_HTTP_1_SUCCESS", true},
    {"ON_NO_DEVICE_READ_ACCESS", true},
    {"ON_LOAD_CDN_SETTING_FILE", true},
    {"ON_LOAD_CDN_SETTING_FILE_ERROR", false},
    {"ON_LOAD_CDN_SETTING_FILE_SUCCESS", true},
    {"ON_PLAYER_SELECT_RETRY_2", false},
    {"ON_PLAYER_SELECT_CANCEl_2", false},
    {"ON_SHOW_DISK_SPACE_NOT_ENOUGH_TIP", false},
    {"ON_SHOW_DOWNLOAD_TIP", false},
    {"ON_PLAYER_SELECT_DOWNLOAD", false},
    {"ON_AUTO_SELECT_DOWNLOAD", false},
    {"ON_PLAYER_SELECT_CANCEl_3", false},
    {"ON_SHOW_RETRY_TIP", false},
    {"ON_PLAYER_SELECT_DOWNLOAD_2", false},
    {"ON_PLAYER_SELECT_CANCEl_4", false},
    {"ON_UPDATE_DOWNLOAD_", false},
    {"ON_UPDATE_FINISH", false},
    {"ON_LOAD_DLL_FINISH", true},
};

const Step* Find(SDKReportName name) {
  const int index = static_cast<int>(name) - 100;
  if (index < 0 || index >= static_cast<int>(std::size(kSteps))) return nullptr;
  return &kSteps[index];
}

}  // namespace

std::string_view NameOf(SDKReportName name) {
  const Step* step = Find(name);
  return step ? step->name : std::string_view();
}

bool IsKeyStep(SDKReportName name) {
  const Step* step = Find(name);
  return step != nullptr && step->key;
}

}  // namespace SDKModule
