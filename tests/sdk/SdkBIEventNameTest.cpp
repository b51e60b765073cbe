// The funnel event table.
#include "sdk/SdkBIEventName.h"

#include <gtest/gtest.h>

namespace {

TEST(SdkBIEventNameTest, NamesByValue) {
  const char* names[] = {"GameInitSuccess",
                         "ON_RUN_UPDATE",
                         "ON_UPDATE_HTTP_1_SUCCESS",
                         "ON_LOAD_CDN_SETTING_FILE",
                         "ON_LOAD_CDN_SETTING_FILE_SUCCESS",
                         "ON_UPDATE_DOWNLOAD_",
                         "ON_UPDATE_FINISH",
                         "ON_RUN_FINISH"};
  for (int value = 0; value < 8; ++value)
    EXPECT_EQ(SDKModule::NameOf(static_cast<SDKModule::SdkBIEventName>(value)), names[value]);
  EXPECT_EQ(SDKModule::NameOf(static_cast<SDKModule::SdkBIEventName>(8)), "");
}

}  // namespace
