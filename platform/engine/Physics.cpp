// Contact reports walked over the receivers of both objects.
#include "platform/engine/Physics.h"

#include "platform/engine/Collider.h"
#include "platform/engine/ContactReceiver.h"
#include "platform/engine/LogConsole.h"
#include "platform/engine/SceneObject.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {
namespace {

using Call = std::function<void(ContactReceiver&, Collider& other)>;

// Delivers a reported contact to the receivers on both colliders' objects. The public methods
// differ only in the callback their lambda invokes; Report does the walk, guards against objects
// that vanish during it and logs what receivers throw.
bool Gone(const std::shared_ptr<Object>& object) { return object == nullptr || object->IsDestroyed(); }

// Calls `call` on the receivers of `self`'s object, then on those of `other`'s, each with the other one.
void Report(Collider& first, Collider& second, const Call& call) {
  // Strong links for the walk: a collider or component destroyed inside a callback stays in memory
  // until the walk is over, and reads as destroyed.
  const std::shared_ptr<Object> keepFirst = first.shared_from_this();
  const std::shared_ptr<Object> keepSecond = second.shared_from_this();
  // Each row holds the collider whose object is notified, then the one passed to its receivers.
  Collider* sides[2][2] = {{&first, &second}, {&second, &first}};
  for (auto& side : sides) {
    SceneObject* owner = side[0]->Owner();
    if (owner == nullptr) continue;
    // Callbacks may change the component list, so the loop runs over a weak copy of it. The second
    // side's copy is made only after the first side's callbacks have run.
    std::vector<std::weak_ptr<Object>> receivers;
    for (Component* component : owner->Components())
      if (dynamic_cast<ContactReceiver*>(component) != nullptr) receivers.push_back(component->weak_from_this());
    for (const auto& weak : receivers) {
      // Tested before each call because an earlier callback may have destroyed either collider;
      // returning also skips the side not yet visited.
      if (Gone(keepFirst) || Gone(keepSecond)) return;
      auto strong = weak.lock();
      auto* component = static_cast<Component*>(strong.get());
      // Gone comes first, so an expired receiver is never dereferenced. The strong link keeps the
      // receiver in memory through its own callback.
      if (Gone(strong) || !component->IsActiveAndEnabled()) continue;
      // Caught per receiver, so one that throws does not keep the contact from the rest.
      try {
        call(*dynamic_cast<ContactReceiver*>(component), *side[1]);
      } catch (const std::exception& error) {
        LogConsole::LogException(std::string("Physics contact: ") + error.what());
      } catch (...) {
        LogConsole::LogException("Physics contact: unknown exception");
      }
    }
  }
}

}  // namespace

void Physics::TriggerEnter(Collider& volume, Collider& other) {
  Report(volume, other, [](ContactReceiver& receiver, Collider& with) { receiver.OnTriggerEnter(with); });
}
void Physics::TriggerStay(Collider& volume, Collider& other) {
  Report(volume, other, [](ContactReceiver& receiver, Collider& with) { receiver.OnTriggerStay(with); });
}
void Physics::TriggerExit(Collider& volume, Collider& other) {
  Report(volume, other, [](ContactReceiver& receiver, Collider& with) { receiver.OnTriggerExit(with); });
}
// Capturing the velocity by reference is enough, because Report makes its calls before it returns
// and does not keep the lambda.
void Physics::CollisionEnter(Collider& a, Collider& b, const Vector3& relativeVelocity) {
  Report(a, b, [&](ContactReceiver& receiver, Collider& with) { receiver.OnCollisionEnter({&with, relativeVelocity}); });
}
void Physics::CollisionStay(Collider& a, Collider& b, const Vector3& relativeVelocity) {
  Report(a, b, [&](ContactReceiver& receiver, Collider& with) { receiver.OnCollisionStay({&with, relativeVelocity}); });
}
void Physics::CollisionExit(Collider& a, Collider& b, const Vector3& relativeVelocity) {
  Report(a, b, [&](ContactReceiver& receiver, Collider& with) { receiver.OnCollisionExit({&with, relativeVelocity}); });
}

}  // namespace Engine
