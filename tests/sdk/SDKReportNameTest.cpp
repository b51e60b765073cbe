// The launch-step table: numbers, member names (spelling kept) and key-step flags.
#include "sdk/SDKReportName.h"

#include <gtest/gtest.h>

namespace {

using SDKModule::SDKReportName;

TEST(SDKReportNameTest, NamesAndKeyFlags) {
  struct Case {
    int value;
    const char* name;
    bool key;
  };
  const Case cases[] = {
      {100, "ON_ENGINE_AWAKE", true},          {104, "ON_SDK_CRASH_HANDLER_OK", true},
      {105, "ON_LOAD_FIRET_UI_OK", true},      {115, "ON_RUN_UPDATE", true},
      {116, "ON_UPDATE_HTTP_ERROR", false},    {117, "ON_UPDATE_HTTP_INFO_ERROR", false},
      {122, "ON_PLAYER_SELECT_CANCEl_1", false}, {123, "ON_UPDATE_HTTP_1_SUCCESS", true},
      {124, "ON_NO_DEVICE_READ_ACCESS", true}, {127, "ON_LOAD_CDN_SETTING_FILE_SUCCESS", true},
      {137, "ON_PLAYER_SELECT_CANCEl_4", false}, {138, "ON_UPDATE_DOWNLOAD_", false},
      {139, "ON_UPDATE_FINISH", false},        {140, "ON_LOAD_DLL_FINISH", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SDKModule::NameOf(static_cast<SDKReportName>(c.value)), c.name) << c.value;
    EXPECT_EQ(SDKModule::IsKeyStep(static_cast<SDKReportName>(c.value)), c.key) << c.value;
  }
  EXPECT_EQ(SDKModule::NameOf(SDKReportName::ON_SHOW_LOADING), "ON_SHOW_LOADING");
  EXPECT_EQ(static_cast<int>(SDKReportName::ON_SHOW_LOADING), 114);
  EXPECT_EQ(SDKModule::NameOf(static_cast<SDKReportName>(99)), "");
  EXPECT_EQ(SDKModule::NameOf(static_cast<SDKReportName>(141)), "");
}

}  // namespace
