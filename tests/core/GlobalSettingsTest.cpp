// The global switches.
#include "core/GlobalSettings.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalSettingsTest, BloomIsOnUntilSwitchedOff) {
  EXPECT_TRUE(Core::GlobalSettings::IsEnabledBloom());
  Core::GlobalSettings::SetIsEnabledBloom(false);
  EXPECT_FALSE(Core::GlobalSettings::IsEnabledBloom());
  Core::GlobalSettings::SetIsEnabledBloom(true);
}

}  // namespace
