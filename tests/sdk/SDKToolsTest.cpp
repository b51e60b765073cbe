// SDK utilities: id caches behind the gate, emulator score, MD5, escaping, the activity's methods and their handles.
#include "sdk/SDKTools.h"

#include "platform/android/JavaHandle.h"
#include "platform/android/JavaObject.h"
#include "platform/android/ClassHandle.h"
#include "platform/runtime/MemoryStream.h"
#include "tests/sdk/SdkFixture.h"

#include <cstdint>
#include <stdexcept>

namespace {

using SDKModule::SDKTools;

class SDKToolsTest : public TestSupport::SdkFixture {};

TEST_F(SDKToolsTest, IdsBeforeTheSdkHasStartedAreEmptyAndAskedForAgain) {
  sdk->SetAnswer("morvish", "getValue", std::string("op-7"));
  sdk->SetAnswer("config", "getValue", std::string("game-3"));
  EXPECT_EQ(SDKTools::GetOpId(), "");
  EXPECT_EQ(SDKTools::GetGameId(), "");
  EXPECT_TRUE(sdk->Calls().empty());

  OpenGate();
  EXPECT_EQ(SDKTools::GetOpId(), "op-7");
  EXPECT_EQ(SDKTools::GetOpId(), "op-7");
  EXPECT_EQ(SDKTools::GetOpGameId(), "op-7");
  EXPECT_EQ(SDKTools::GetGameId(), "game-3");
  auto morvish = InvokesOf("morvish", "getValue");
  ASSERT_EQ(morvish.size(), 2u);  // opid once (then cached), opgameid once
  EXPECT_EQ(morvish[0].params, R"({"key":"opid"})");
  EXPECT_EQ(morvish[1].params, R"({"key":"opgameid"})");
  EXPECT_EQ(InvokesOf("config", "getValue").at(0).params, R"({"key":"qn_game_id"})");
}

TEST_F(SDKToolsTest, ADefaultSetByTheLauncherIsReturnedWithoutAsking) {
  SDKTools::SetOPId("default-op");
  EXPECT_EQ(SDKTools::GetOpId(), "default-op");
  OpenGate();
  EXPECT_EQ(SDKTools::GetOpId(), "default-op");
  EXPECT_TRUE(InvokesOf("morvish", "getValue").empty());
}

TEST_F(SDKToolsTest, ReviewOperatorGameId) {
  struct Case {
    std::string review, opGame;
    bool expected;
  };
  for (const Case& c : {Case{"", "", false}, Case{"", "77", false}, Case{"77", "77", true}, Case{"77", "78", false}}) {
    SDKTools::SetReviewOPGameId(c.review);
    SDKTools::SetOPGameId(c.opGame);
    EXPECT_EQ(SDKTools::IsReviewOpGameId(), c.expected) << c.review << "/" << c.opGame;
  }
}

TEST_F(SDKToolsTest, EmulatorScore) {
  struct Case {
    const char* what;
    Engine::Platform platform;
    bool x86, accelerometer, gyroscope;
    std::string processor;
    int expected;
  };
  const Engine::Platform phone = Engine::Platform::AndroidDevice;
  const std::vector<Case> cases = {
      {"ARM phone", phone, false, true, true, "ARMv8 64-bit", 0},
      {"lower-case arm", phone, false, true, true, "arm64-v8a", 0},
      {"editor", Engine::Platform::Editor, false, true, true, "ARMv8", 1},
      {"x86 probe", phone, true, true, true, "ARMv8", 1},
      {"no accelerometer", phone, false, false, true, "ARMv8", 1},
      {"no gyroscope", phone, false, true, false, "ARMv8", 1},
      {"other processor", phone, false, true, true, "Intel Atom", 1},
  };
  for (const Case& c : cases) {
    Engine::Application::SetPlatform(c.platform);
    Android::NativeLibrary::SetIsX86Arch(c.x86);
    Android::DeviceFacts facts;
    facts.supportsAccelerometer = c.accelerometer;
    facts.supportsGyroscope = c.gyroscope;
    facts.processorType = c.processor;
    Android::DeviceFacts::Set(facts);
    EXPECT_EQ(SDKTools::IsEmulatorDevice(), c.expected) << c.what;
  }
}

// Expected digests computed with `md5sum` (printf '<text>' | md5sum) when the test was written.
TEST_F(SDKToolsTest, Md5OfTextMatchesMd5sum) {
  EXPECT_EQ(SDKTools::CalcMD5Hash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(SDKTools::CalcMD5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(SDKTools::CalcMD5Hash("Grüße, 你好!"), "4c01e1c5416bf54cb71f1948a09be88b");
}

TEST_F(SDKToolsTest, Md5OfAStreamReadsFromItsPositionAndClosesOnlyWhenAsked) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.insert(bytes.begin(), {'x', 'y', 'z'});
  Runtime::MemoryStream kept(bytes);
  kept.SetPosition(3);
  EXPECT_EQ(SDKTools::CalcMD5Hash(kept, false), "9e107d9d372bb6826bd81d3542a419d6");  // md5sum of `text`
  EXPECT_TRUE(kept.CanRead());
  Runtime::MemoryStream closed(bytes);
  SDKTools::CalcMD5Hash(closed, true);
  EXPECT_FALSE(closed.CanRead());
}

TEST_F(SDKToolsTest, Md5OfAFailingStreamIsEmptyAndTheStreamIsStillClosed) {
  struct Failing : Runtime::MemoryStream {
    int Read(std::span<std::uint8_t>) override { throw std::runtime_error("device gone"); }
  } failing;
  EXPECT_EQ(SDKTools::CalcMD5Hash(failing, true), "");
  EXPECT_FALSE(failing.CanRead());
  EXPECT_EQ(CountLogged(Engine::LogLevel::Error, "CalcMD5Hash"), 1);
}

TEST_F(SDKToolsTest, UpperCaseEscaping) {
  struct Case {
    std::string value, upper, js;
  };
  const std::vector<Case> cases = {
      {"a b/c", "a+b%2Fc", "a+b%2Fc"},
      {".", ".", "%2E"},
      {"é{}", "%C3%A9%7B%7D", "%C3%A9%7B%7D"},
      {"(x)*-._~", "(x)*-._~", "%28x%29%2A%2D%2E%5F%7E"},
      {"100%", "100%25", "100%25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SDKTools::ToUpperEscapeURL(c.value), c.upper) << c.value;
    EXPECT_EQ(SDKTools::ToUpperEscapeURLJS(c.value), c.js) << c.value;
  }
}

TEST_F(SDKToolsTest, ClipboardGoesThroughTheGate) {
  SDKTools::CopyTextToClipBoard("before");
  OpenGate();
  SDKTools::CopyTextToClipBoard("code 42");
  auto calls = InvokesOf("tools", "copyToClipboard");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].params, R"({"value":"code 42"})");
}

TEST_F(SDKToolsTest, ActivityCallsReachTheGamesOwnMethodsAndReleaseTheirHandles) {
  const int live = Android::JavaHandle::LiveCount();
  activity->Grant("android.permission.CAMERA");
  SDKTools::CheckGoogleOBBPermissionRequest();
  SDKTools::CheckAndroidPermissionRequest({"a.b.C", "a.b.D"});
  EXPECT_TRUE(SDKTools::HasAndroidPermission("android.permission.CAMERA"));
  EXPECT_FALSE(SDKTools::HasAndroidPermission("android.permission.RECORD_AUDIO"));
  SDKTools::OpenApplication("com.example.other");
  EXPECT_EQ(SDKTools::GetBuildVersion(), "42");
  SDKTools::Quit();
  EXPECT_EQ(activity->PermissionRequests(),
            (std::vector<std::vector<std::string>>{{"android.permission.READ_EXTERNAL_STORAGE"}, {"a.b.C", "a.b.D"}}));
  EXPECT_EQ(activity->OpenedApplications(), std::vector<std::string>{"com.example.other"});
  EXPECT_EQ(activity->ExitCount(), 1);
  EXPECT_EQ(Android::JavaHandle::LiveCount(), live);
}

TEST_F(SDKToolsTest, HandlesAreReleasedWhenAnActivityCallThrows) {
  const int live = Android::JavaHandle::LiveCount();
  // The activity answers with another package's name: the package manager refuses it after three
  // handles (player class, activity, package manager) were taken.
  {
    Android::ClassHandle player(Android::PlayerActivity::PlayerClassName);
    auto current = player.GetStatic<Android::ObjectHandle>("currentActivity");
    current.Raw()->Class()->AddMethod(
        "getPackageName", [](Android::JavaObject&, const Android::JavaArgs&) -> Android::JavaValue {
          return std::string("com.example.someone.else");
        });
  }
  EXPECT_THROW(SDKTools::GetBuildVersion(), Android::JavaException);
  EXPECT_EQ(Android::JavaHandle::LiveCount(), live);
  // Without the game's own methods the call fails after the player class and the activity were taken.
  Android::PlayerActivity::Install({});
  EXPECT_THROW(SDKTools::HasAndroidPermission("x"), Android::JavaException);
  EXPECT_THROW(SDKTools::Quit(), Android::JavaException);
  EXPECT_EQ(Android::JavaHandle::LiveCount(), live);
}

}  // namespace
