// The Java-side caller swallows the bridge's failures with neutral results.
#include "sdk/VantrelCallAndroid.h"

#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"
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

TEST_F(VantrelCallAndroidTest, TheBridgeObjectIsMadeOnceWithoutArgumentsWhenTheCallerIsMade) {
  EXPECT_EQ(sdk->InstanceCount(), 0);
  auto& caller = VantrelCallAndroid::getInstance();
  EXPECT_EQ(sdk->InstanceCount(), 1);
  EXPECT_TRUE(sdk->Calls().empty());  // made before, and apart from, any call
  caller.SetSceneObject("SDKManager");
  caller.Invoke("m", "f", "{}");
  EXPECT_EQ(VantrelCallAndroid::getInstance().InvokeInt("m", "i", "{}"), 0);
  EXPECT_EQ(sdk->InstanceCount(), 1);
  EXPECT_EQ(sdk->CountCalls("setGameObject"), 1);

  // A bridge whose constructor fails leaves no object: the start raises that failure, the rest is neutral.
  auto broken = Android::JavaClass::Create(VantrelCallAndroid::BridgeClassName);
  broken->SetConstructor([](Android::JavaObject&, const Android::JavaArgs&) {
    throw Android::JavaException("java.lang.IllegalStateException", "no activity");
  });
  Android::JavaRegistry::Register(broken);
  VantrelCallAndroid::ResetForTests();
  try {
    VantrelCallAndroid::getInstance().SetSceneObject("SDKManager");
    ADD_FAILURE() << "no failure raised";
  } catch (const Android::JavaException& e) {
    EXPECT_EQ(e.JavaMessage(), "no activity");
  }
  EXPECT_EQ(VantrelCallAndroid::getInstance().InvokeString("m", "f", ""), "");
}

}  // namespace
