// Device facts read from the device settings file.
#include "platform/android/DeviceFacts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using Android::DeviceFacts;

// Parses device settings from JSON and checks that given keys replace the defaults while absent
// ones leave them alone.
TEST(DeviceFactsTest, SettingsNameTheFieldsAndAbsentOnesKeepTheirValues) {
  auto facts = DeviceFacts::FromJson(nlohmann::json::parse(R"({
    "deviceModel": "Maker X1", "processorType": "Intel Atom", "supportsGyroscope": false,
    "batteryLevel": 0.25, "screenWidth": 2400, "graphicsDeviceVendorID": 20803})"));
  EXPECT_EQ(facts.deviceModel, "Maker X1");
  EXPECT_EQ(facts.processorType, "Intel Atom");
  EXPECT_FALSE(facts.supportsGyroscope);
  EXPECT_EQ(facts.batteryLevel, 0.25f);
  EXPECT_EQ(facts.screenWidth, 2400);
  EXPECT_EQ(facts.graphicsDeviceVendorID, 20803);
  // Compared with a default-constructed object rather than a number, so the check holds if the
  // default changes.
  EXPECT_EQ(facts.screenHeight, DeviceFacts{}.screenHeight);
  // Text for a numeric field raises the JSON library's own exception.
  EXPECT_THROW(DeviceFacts::FromJson(nlohmann::json::parse(R"({"screenWidth": "wide"})")), nlohmann::json::exception);
}

}  // namespace
