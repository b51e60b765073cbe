// A reference count with an expiry.
#include "core/ExpirationReference.h"

#include <cmath>

#include "platform/engine/Time.h"

namespace Core {

void ExpirationReference::SetRefCount(int count) {
  refCount = count;
  activeTime = static_cast<int>(std::floor(Engine::Time::RealtimeSinceStartupAsDouble()));
}

bool ExpirationReference::IsExpired() const {
  // 64-bit sum: a huge expiry must not wrap into the past.
  return Engine::Time::RealtimeSinceStartup() >= static_cast<double>(static_cast<long long>(expirationTime) + activeTime);
}

}  // namespace Core
