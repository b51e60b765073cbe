// The physics stand-in: tests and scripts report trigger and collision contacts, which reach both objects' components.
#pragma once

#include "platform/engine/Vector3.h"

namespace Engine {

class Collider;

// No simulation: a contact happens when it is reported. Each report reaches the ContactReceiver
// components of the first collider's object, then those of the second's, with the other collider.
// The walk is over handles taken before it starts: a component destroyed or disabled by an earlier
// callback is skipped, and once either collider is destroyed the walk ends. Main thread only.
class Physics {
 public:
  // `volume` is a trigger; `other` entered, stays in or left it.
  static void TriggerEnter(Collider& volume, Collider& other);
  static void TriggerStay(Collider& volume, Collider& other);
  static void TriggerExit(Collider& volume, Collider& other);
  // A collision of two solids at `relativeVelocity`, seen the same from both sides.
  static void CollisionEnter(Collider& a, Collider& b, const Vector3& relativeVelocity);
  static void CollisionStay(Collider& a, Collider& b, const Vector3& relativeVelocity);
  static void CollisionExit(Collider& a, Collider& b, const Vector3& relativeVelocity = {});
};

}  // namespace Engine
