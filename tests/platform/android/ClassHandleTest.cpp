// Handles on Android-side classes: lookup, static fields and calls, typed results, failures, disposal.
#include "platform/android/ClassHandle.h"

#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"
#include "platform/runtime/Exceptions.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

using namespace Android;

// Checks class handles against a small Java-side class built from C++ lambdas. SetUp registers
// com.example.Tools, whose static methods return values of several types, return null or throw,
// and the tests reach it by name through ClassHandle. Failures go through JavaFailure, which turns
// an exception into one comparable string. The registry and the handle count are shared by the
// whole process, so state is reset around each test and counts are compared with a starting value.
class ClassHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::ResetProcessState();
    auto tools = JavaClass::Create("com.example.Tools");
    tools->SetStaticField("answer", 42);
    tools->SetStaticField("name", std::string("tools"));
    tools->AddStaticMethod("add", [](const JavaArgs& args) -> JavaValue {
      return ArgAs<std::int32_t>(args, 0) + ArgAs<std::int32_t>(args, 1);
    });
    tools->AddStaticMethod("describe", [](const JavaArgs& args) -> JavaValue {
      std::string text;
      for (const JavaValue& value : args) text += JavaTypeName(value) + ";";
      return text;
    });
    // 2^40 does not fit 32 bits, so a result passed through an int on the way would be noticed.
    tools->AddStaticMethod("big", [](const JavaArgs&) -> JavaValue { return std::int64_t{1} << 40; });
    tools->AddStaticMethod("nothing", [](const JavaArgs&) -> JavaValue { return {}; });
    tools->AddStaticMethod("fail", [](const JavaArgs&) -> JavaValue {
      throw JavaException("java.lang.IllegalStateException", "not now");
    });
    // A plain C++ exception, unlike the JavaException above, has no Java class of its own. Callers
    // see it as java.lang.RuntimeException with the same message.
    tools->AddStaticMethod("crash", [](const JavaArgs&) -> JavaValue { throw std::runtime_error("boom"); });
    // ClassHandle looks the class up by name when constructed, so registration has to come before
    // the first handle.
    JavaRegistry::Register(tools);
  }
  void TearDown() override { TestSupport::ResetProcessState(); }
};

// Gives "class|message" for a JavaException and "no failure" when the action returns. Exceptions
// of other types pass through and fail the test.
std::string JavaFailure(const std::function<void()>& action) {
  try {
    action();
  } catch (const JavaException& e) {
    return e.JavaClassName() + "|" + e.JavaMessage();
  }
  return "no failure";
}

TEST_F(ClassHandleTest, StaticFieldsAndCallsWithTypedResults) {
  ClassHandle tools("com.example.Tools");
  EXPECT_EQ(tools.Name(), "com.example.Tools");
  EXPECT_EQ(tools.GetStatic<int>("answer"), 42);
  EXPECT_EQ(tools.GetStatic<std::string>("name"), "tools");
  tools.SetStatic("answer", 43);
  EXPECT_EQ(tools.GetStatic<int>("answer"), 43);
  EXPECT_EQ(tools.CallStatic<int>("add", 2, 3), 5);
  EXPECT_EQ(tools.CallStatic<std::int64_t>("big"), std::int64_t{1} << 40);
  EXPECT_EQ(tools.CallStatic<std::string>("nothing"), "");  // Java null as text
  EXPECT_TRUE(tools.CallStatic<ObjectHandle>("nothing").IsNull());
  tools.CallStatic("add", 1, 1);  // result dropped
  // Arguments keep their Java types.
  EXPECT_EQ(tools.CallStatic<std::string>("describe", true, 1, std::int64_t{2}, 3u, 1.5f, 2.5, "t", nullptr),
            "boolean;int;long;long;float;double;java.lang.String;null;");
}

TEST_F(ClassHandleTest, FailuresArriveAsTheAndroidSidesExceptions) {
  EXPECT_EQ(JavaFailure([] { ClassHandle("com.example.Missing"); }),
            "java.lang.ClassNotFoundException|com.example.Missing");
  ClassHandle tools("com.example.Tools");
  EXPECT_EQ(JavaFailure([&] { tools.CallStatic("absent"); }), "java.lang.NoSuchMethodError|com.example.Tools.absent");
  EXPECT_EQ(JavaFailure([&] { tools.GetStatic<int>("absent"); }), "java.lang.NoSuchFieldError|com.example.Tools.absent");
  EXPECT_EQ(JavaFailure([&] { tools.GetStatic<int>("name"); }),
            "java.lang.ClassCastException|name: java.lang.String cannot be cast to int");
  // Argument positions count from 0: the 1 passed is argument 0, and the missing second one is
  // reported as argument 1.
  EXPECT_EQ(JavaFailure([&] { tools.CallStatic<int>("add", 1); }),
            "java.lang.IllegalArgumentException|argument 1: expected int, got nothing");
  EXPECT_EQ(JavaFailure([&] { tools.CallStatic("fail"); }), "java.lang.IllegalStateException|not now");
  EXPECT_EQ(JavaFailure([&] { tools.CallStatic("crash"); }), "java.lang.RuntimeException|boom");
  try {
    tools.CallStatic("fail");
  } catch (const JavaException& e) {
    EXPECT_STREQ(e.what(), "java.lang.IllegalStateException: not now");
  }
}

TEST_F(ClassHandleTest, HandlesAreCountedUntilDisposedOrDestroyed) {
  const int before = JavaHandle::LiveCount();
  {
    ClassHandle first("com.example.Tools");
    ClassHandle second("com.example.Tools");
    EXPECT_EQ(JavaHandle::LiveCount(), before + 2);
    first.Dispose();
    // A second Dispose does nothing. If it lowered the count again, the next check would find
    // before instead of before + 1.
    first.Dispose();
    EXPECT_EQ(JavaHandle::LiveCount(), before + 1);
    EXPECT_THROW(first.CallStatic("add", 1, 2), Runtime::ObjectDisposedException);
    EXPECT_THROW(first.SetStatic("answer", 1), Runtime::ObjectDisposedException);
    // Moving hands the reference over without adding one, and the source then counts as disposed.
    // When the block ends, just the moved handle gives up a reference, which brings the count back
    // to before.
    ClassHandle moved(std::move(second));
    EXPECT_EQ(JavaHandle::LiveCount(), before + 1);
    EXPECT_TRUE(second.IsDisposed());
    EXPECT_EQ(moved.CallStatic<int>("add", 1, 2), 3);
  }
  EXPECT_EQ(JavaHandle::LiveCount(), before);
}

}  // namespace
