// The version check without a server: domains that give no reply, addresses that cannot be made, and an abort.
#include "launcher/VersionCheck.h"

#include "core/ThreadHelper.h"
#include "net/HTTPConnections.h"
#include "platform/runtime/ThreadPool.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class VersionCheckTest : public TestSupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Core::ThreadHelper::Init();
    Core::HTTPConnections::ResetForTests();
  }
  void TearDown() override {
    Core::HTTPConnections::FreeAllConnections();
    Runtime::ThreadPool::WaitForIdle();
    Core::ThreadHelper::Update();
    Core::HTTPConnections::ResetForTests();
    Core::ThreadHelper::ResetForTests();
    EngineFixture::TearDown();
  }

  void Start(const std::vector<std::string>& domains) {
    check.Start(
        domains, "100101", "1001", [this](const ConfigReply&) { ++accepted; }, [this] { ++allFailed; });
  }

  VersionCheck check;
  int accepted = 0;   // replies handed on
  int allFailed = 0;  // allFailed calls
};

TEST_F(VersionCheckTest, WithoutDomainsEveryDomainHasFailedAtOnce) {
  Start({});
  EXPECT_EQ(allFailed, 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "no configuration domains"), 1);
}

TEST_F(VersionCheckTest, AddressesThatCannotBeMadeFailOnceEachAndTheLastEndsTheAttempt) {
  Start({"not a url", "also not"});
  EXPECT_EQ(allFailed, 1);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Get cdn failed, state:ERROR url:not a url/100101/1001 code:-1"), 1);
  EXPECT_EQ(accepted, 0);
  // A new attempt counts its own domains.
  Start({"not a url"});
  EXPECT_EQ(allFailed, 2);
}

TEST_F(VersionCheckTest, AfterAbortNothingIsHandedOn) {
  // Port 9 on loopback: nothing listens, so no reply can read; the abort comes first.
  Start({"http://127.0.0.1:9", "http://127.0.0.1:9"});
  check.Abort();
  check.Abort();
  // Whether a completion ran inside Abort or was queued before it, it has run now.
  Runtime::ThreadPool::WaitForIdle();
  Core::ThreadHelper::Update();
  EXPECT_EQ(allFailed, 0);
  EXPECT_EQ(CountLogged(Engine::LogLevel::Warning, "Get cdn failed"), 0);
  // An attempt started after the abort hands nothing on either.
  Start({"not a url"});
  EXPECT_EQ(allFailed, 0);
}

}  // namespace
