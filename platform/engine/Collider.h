// Colliders of the physics stand-in: solids and trigger volumes that tests and scripts put in contact.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

namespace Engine {

// No shape and no simulation: contacts are reported only through Physics (Physics.h).
class Collider : public Component {
 public:
  bool IsTrigger = false;  // false; a trigger volume reports entering and leaving instead of collisions
};

// One side's view of a collision: the other collider and the bodies' relative velocity.
struct Collision {
  Collider* collider = nullptr;  // non-owning, valid during the callback; the other body's collider
  Vector3 relativeVelocity;      // zero; units per second, the same on both sides
};

}  // namespace Engine
