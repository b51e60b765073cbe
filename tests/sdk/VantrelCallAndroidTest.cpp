// The Java-side caller swallows the bridge's failures with neutral results.
#include "sdk/VantrelCallAndroid.h"

#include "tests/sdk/SdkFixture.h"

namespace {

using VantrelV4::VantrelCallAndroid;

class VantrelCallAndroidTest : public TestSupport::SdkFixture {
 protected:
  Android::SdkScript Script() override {
    Android::SdkScript script;
    for (const char* function : {"s", "i", "b", "f", "v"}) script.failing.insert({"fail", function});
    script.answers[{"wrong", "i"}] = std::string("not an int");
    script.answers[{"wrong", "s"}] = std::int32_t{5};
    return script;
  }
};

TEST_F(VantrelCallAndroidTest, JavaFailuresGiveNeutralResultsWithoutLogging) {
  auto& caller = VantrelCallAndroid::getInstance();
  for (const char* moduleName : {"fail", "wrong"}) {
    SCOPED_TRACE(moduleName);
    EXPECT_EQ(caller.InvokeString(moduleName, "s", "{}"), "");
    EXPECT_EQ(caller.InvokeInt(moduleName, "i", "{}"), 0);
    EXPECT_FALSE(caller.InvokeBool(moduleName, "b", "{}"));
    EXPECT_EQ(caller.InvokeFloat(moduleName, "f", "{}"), 0.0f);
    caller.Invoke(moduleName, "v", "{}");
  }
  EXPECT_EQ(sdk->Calls().size(), 10u);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(VantrelCallAndroidTest, StartAndAcknowledgeFailuresReachTheCaller) {
  Android::SdkScript script;
  script.failSetGameObject = true;
  sdk = Android::QnSdkBridge::Install(script);
  EXPECT_THROW(VantrelCallAndroid::getInstance().SetSceneObject("SDKManager"), Android::JavaException);
  Android::JavaRegistry::Reset();
  VantrelCallAndroid::ResetForTests();
  EXPECT_THROW(VantrelCallAndroid::getInstance().SetSceneObject("SDKManager"), Android::JavaException);
  EXPECT_NO_THROW(VantrelCallAndroid::getInstance().SetReceiveCallBack());  // no handle: nothing to call
  EXPECT_EQ(VantrelCallAndroid::getInstance().InvokeString("m", "f", ""), "");
}

}  // namespace
