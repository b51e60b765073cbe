// A reference count with an expiry in whole seconds; a negative expiry pins the object.
#pragma once

namespace Core {

class ExpirationReference {
 public:
  virtual ~ExpirationReference() = default;

  int RefCount() const { return refCount; }
  // Also records the real time since start-up, in whole seconds, as the moment of the last write.
  void SetRefCount(int count);

  int ExpirationTime() const { return expirationTime; }
  void SetExpirationTime(int seconds) { expirationTime = seconds; }

  // Real time since start-up >= expiry + time of the last count write.
  bool IsExpired() const;
  // Count at most zero and not pinned (the time is not consulted).
  bool IsUnusedAndIsExpire() const { return refCount <= 0 && expirationTime >= 0; }

 protected:
  ExpirationReference() = default;

  int expirationTime = 0;  // seconds; negative pins the object
  int activeTime = 0;      // whole seconds of real time at the last write of the count
  int refCount = 0;        // holders using the object
};

}  // namespace Core
