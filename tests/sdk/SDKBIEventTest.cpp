// The start-up funnel event as the SDK's statistics module receives it.
#include "sdk/SDKBIEvent.h"

#include "sdk/SdkBIEventName.h"
#include "tests/sdk/SdkFixture.h"

namespace {

using SDKModule::SDKBIEvent;

class SDKBIEventTest : public TestSupport::SdkFixture {};

TEST_F(SDKBIEventTest, SentOnlyThroughTheOpenGateWithItsParametersInOrder) {
  Engine::Application::SetVersion("3.4.5");
  SDKBIEvent::Report("GameInitSuccess", 2, "");
  // An event reported while the gate is closed is dropped, not kept for later: once the gate is
  // open, only the second event arrives.
  EXPECT_TRUE(sdk->Calls().empty());
  OpenGate();
  SDKBIEvent::Report(std::string(SDKModule::NameOf(SDKModule::SdkBIEventName::ON_UPDATE_DOWNLOAD_)), 3,
                     "https://cdn.example/a b");
  auto calls = InvokesOf("stats", "reportDataFunnel");
  ASSERT_EQ(calls.size(), 1u);
  // Comparing the text fixes the member order as well as the values. The depth is sent as a
  // number, the version comes from the application, and the slashes in the link stay unescaped.
  EXPECT_EQ(calls[0].params,
            R"({"event_id":"ON_UPDATE_DOWNLOAD_","event_label":"game","desc":"","extra":{"depth":3,)"
            R"("game_version":"3.4.5","account":"","server_id":"","role_id":"","cdn_link":"https://cdn.example/a b",)"
            R"("spare_one":""}})");
}

}  // namespace
