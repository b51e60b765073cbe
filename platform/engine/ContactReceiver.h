// The contact callbacks a component receives from the physics stand-in, as an interface it mixes in.
#pragma once

namespace Engine {

class Collider;
struct Collision;

// Mixed into a Component; Physics (Physics.h) calls these on the active and enabled components of the
// objects in contact. The references are valid during the call only.
class ContactReceiver {
 public:
  virtual ~ContactReceiver() = default;
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerStay(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
};

}  // namespace Engine
