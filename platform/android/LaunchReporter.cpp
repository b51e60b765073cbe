// The launch reporter stand-in: a shared instance that records reports.
#include "platform/android/LaunchReporter.h"

#include "platform/android/JavaClass.h"
#include "platform/android/JavaObject.h"
#include "platform/android/JavaRegistry.h"

#include <mutex>

namespace Android {

struct LaunchReporter::State {
  mutable std::mutex lock;             // guards the fields below
  std::string glesVersion;             // answer of "getGLESVersion"
  std::vector<std::string> submitted;  // report texts in order
  int instanceRequests = 0;            // "getInstance" calls
};

std::shared_ptr<LaunchReporter> LaunchReporter::Install(std::string glesVersion) {
  auto state = std::make_shared<State>();
  state->glesVersion = std::move(glesVersion);
  std::weak_ptr<State> weak = state;
  auto type = JavaClass::Create(ClassName);

  type->AddMethod("submitAsync", [weak](JavaObject&, const JavaArgs& args) -> JavaValue {
    std::string text = ArgAs<std::string>(args, 0);
    if (auto self = weak.lock()) {
      std::lock_guard guard(self->lock);
      self->submitted.push_back(std::move(text));
    }
    return {};
  });
  type->AddMethod("getGLESVersion", [weak](JavaObject&, const JavaArgs&) -> JavaValue {
    auto self = weak.lock();
    if (!self) return std::string();
    std::lock_guard guard(self->lock);
    return self->glesVersion;
  });
  // The shared instance lives in a static field, which the registry clears when the class goes.
  type->SetStaticField("instance", JavaObject::Create(type));
  std::weak_ptr<JavaClass> weakType = type;
  type->AddStaticMethod("getInstance", [weak, weakType](const JavaArgs&) -> JavaValue {
    if (auto self = weak.lock()) {
      std::lock_guard guard(self->lock);
      ++self->instanceRequests;
    }
    auto owner = weakType.lock();
    return owner ? owner->GetStaticField("instance") : JavaValue{};
  });

  JavaRegistry::Register(type);
  return std::shared_ptr<LaunchReporter>(new LaunchReporter(std::move(state)));
}

void LaunchReporter::Uninstall() { JavaRegistry::Unregister(ClassName); }

std::vector<std::string> LaunchReporter::Submitted() const {
  std::lock_guard guard(state_->lock);
  return state_->submitted;
}

int LaunchReporter::InstanceRequests() const {
  std::lock_guard guard(state_->lock);
  return state_->instanceRequests;
}

}  // namespace Android
