// Handles on Android-side objects: instance calls and fields, objects as results and arguments, null handles.
#include "platform/android/ObjectHandle.h"

#include "platform/android/ClassHandle.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"
#include "platform/runtime/Exceptions.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

using namespace Android;

// Checks object handles against two Java-side classes built in SetUp: Counter, whose instances
// keep a number in the field total, and Factory, whose static fields hold one shared Counter and a
// null. Tests get their handles from Factory, from method results or from ObjectHandle::New, and
// then call methods and fields through them. Much of the checking rests on JavaHandle::LiveCount,
// so handles live in inner blocks and the count is compared before and after.
class ObjectHandleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSupport::ResetProcessState();
    auto counter = JavaClass::Create("com.example.Counter");
    // Stores the new total and also returns it, so one call shows both the result and the effect
    // on the object.
    counter->AddMethod("add", [](JavaObject& self, const JavaArgs& args) -> JavaValue {
      const std::int32_t total = std::get<std::int32_t>(self.GetField("total")) + ArgAs<std::int32_t>(args, 0);
      self.SetField("total", total);
      return total;
    });
    // A method of a class that makes objects of that class holds the class weakly (no cycle).
    counter->AddMethod("copy", [type = std::weak_ptr<JavaClass>(counter)](JavaObject& self, const JavaArgs&) -> JavaValue {
      // lock() gives the class while something else still owns it, here the registry, which keeps
      // it until the reset in TearDown.
      JavaRef copy = JavaObject::Create(type.lock());
      copy->SetField("total", self.GetField("total"));
      return copy;
    });
    counter->AddMethod("addFrom", [](JavaObject& self, const JavaArgs& args) -> JavaValue {
      JavaRef other = ArgAs<JavaRef>(args, 0);
      // A null handle passed as an argument arrives here as an empty reference and has to be
      // tested before other->GetField.
      if (!other) throw JavaException("java.lang.NullPointerException", "other");
      const std::int32_t total = std::get<std::int32_t>(self.GetField("total")) + std::get<std::int32_t>(other->GetField("total"));
      self.SetField("total", total);
      return {};
    });
    auto factory = JavaClass::Create("com.example.Factory");
    JavaRef shared = JavaObject::Create(counter);
    shared->SetField("total", 10);
    factory->SetStaticField("shared", shared);
    // An empty JavaValue stands for Java null: the field exists, but reading it as an object gives
    // a null handle.
    factory->SetStaticField("none", JavaValue{});
    JavaRegistry::Register(counter);
    JavaRegistry::Register(factory);
  }
  void TearDown() override { TestSupport::ResetProcessState(); }
};

TEST_F(ObjectHandleTest, CallsFieldsAndObjectsAsResultsAndArguments) {
  const int before = JavaHandle::LiveCount();
  {
    ClassHandle factory("com.example.Factory");
    ObjectHandle shared = factory.GetStatic<ObjectHandle>("shared");
    EXPECT_FALSE(shared.IsNull());
    // The shared counter starts at 10, so adding 5 gives 15. The field read on the next line shows
    // that the object itself changed.
    EXPECT_EQ(shared.Call<int>("add", 5), 15);
    EXPECT_EQ(shared.Get<int>("total"), 15);
    shared.Set("total", 1);
    ObjectHandle copy = shared.Call<ObjectHandle>("copy");
    // Three handles are live: factory, shared and copy.
    EXPECT_EQ(JavaHandle::LiveCount(), before + 3);
    copy.Call("addFrom", shared);
    // The copy took over the total of 1 and added shared's 1. Shared still has 1, so the two are
    // separate objects.
    EXPECT_EQ(copy.Get<int>("total"), 2);
    EXPECT_EQ(shared.Get<int>("total"), 1);
    // The same Android-side object through a second handle.
    ObjectHandle again = factory.GetStatic<ObjectHandle>("shared");
    EXPECT_EQ(again.Raw(), shared.Raw());
    EXPECT_THROW(copy.Call("addFrom", ObjectHandle()), JavaException);
  }
  EXPECT_EQ(JavaHandle::LiveCount(), before);
}

TEST_F(ObjectHandleTest, NullAndDisposedHandles) {
  ClassHandle factory("com.example.Factory");
  // Taken after factory was made, so the numbers below count object handles alone.
  const int before = JavaHandle::LiveCount();
  ObjectHandle none = factory.GetStatic<ObjectHandle>("none");
  EXPECT_TRUE(none.IsNull());
  EXPECT_EQ(JavaHandle::LiveCount(), before);  // a null handle holds nothing
  try {
    // Calls on a null handle fail as Java would, with NullPointerException. A disposed handle
    // raises ObjectDisposedException instead, which keeps the two states apart.
    none.Call<int>("add", 1);
    ADD_FAILURE() << "no failure";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.JavaClassName(), "java.lang.NullPointerException");
  }
  EXPECT_THROW(none.Get<int>("total"), JavaException);

  ObjectHandle shared = factory.GetStatic<ObjectHandle>("shared");
  EXPECT_EQ(JavaHandle::LiveCount(), before + 1);
  shared.Dispose();
  EXPECT_EQ(JavaHandle::LiveCount(), before);
  EXPECT_THROW(shared.Call<int>("add", 1), Runtime::ObjectDisposedException);
  EXPECT_THROW(shared.Set("total", 1), Runtime::ObjectDisposedException);
  // A result of the wrong kind: an object where a number was asked for, and the other way round.
  ObjectHandle other = factory.GetStatic<ObjectHandle>("shared");
  // The field holds an object, so asking for an int must raise an exception instead of giving some
  // number.
  EXPECT_THROW(factory.GetStatic<int>("shared"), JavaException);
  EXPECT_THROW(other.Call<ObjectHandle>("add", 1), JavaException);
}

TEST_F(ObjectHandleTest, NewMakesAnObjectThroughItsClassConstructorAndStaticCallsGoThroughIt) {
  auto made = JavaClass::Create("com.example.Made");
  // No argument gives a total of 0 and one argument sets it. More than one throws a C++ exception,
  // which New passes on as java.lang.RuntimeException.
  made->SetConstructor([](JavaObject& self, const JavaArgs& args) {
    if (args.size() > 1) throw std::runtime_error("too many arguments");
    self.SetField("total", args.empty() ? 0 : ArgAs<std::int32_t>(args, 0));
  });
  made->AddStaticMethod("twice", [](const JavaArgs& args) -> JavaValue { return 2 * ArgAs<std::int32_t>(args, 0); });
  JavaRegistry::Register(made);
  const int before = JavaHandle::LiveCount();
  {
    ObjectHandle plain = ObjectHandle::New("com.example.Made");
    ObjectHandle seven = ObjectHandle::New("com.example.Made", 7);
    EXPECT_EQ(plain.Get<int>("total"), 0);
    EXPECT_EQ(seven.Get<int>("total"), 7);
    // The handle knows its object's class, so a static method can be called without a separate
    // ClassHandle.
    EXPECT_EQ(seven.CallStatic<int>("twice", 4), 8);
    EXPECT_EQ(JavaHandle::LiveCount(), before + 2);
    // A class without a constructor of its own takes no arguments.
    ObjectHandle counter = ObjectHandle::New("com.example.Counter");
    EXPECT_FALSE(counter.IsNull());
    EXPECT_THROW(counter.CallStatic<int>("twice", 1), JavaException);  // not a method of its class
  }
  EXPECT_EQ(JavaHandle::LiveCount(), before);
  // Pairs the expected Java exception class with the action that must raise it: unknown class, no
  // matching constructor, failing constructor, null handle.
  const std::pair<const char*, std::function<void()>> failures[] = {
      {"java.lang.ClassNotFoundException", [] { ObjectHandle::New("com.example.Absent"); }},
      {"java.lang.NoSuchMethodError", [] { ObjectHandle::New("com.example.Counter", 1); }},
      {"java.lang.RuntimeException", [] { ObjectHandle::New("com.example.Made", 1, 2); }},
      {"java.lang.NullPointerException", [] { ObjectHandle().CallStatic<int>("twice", 1); }},
  };
  for (const auto& [type, make] : failures) {
    try {
      make();
      ADD_FAILURE() << type << " not raised";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.JavaClassName(), type);
    }
  }
  // A failed New must not leave a counted handle behind.
  EXPECT_EQ(JavaHandle::LiveCount(), before);
}

}  // namespace
