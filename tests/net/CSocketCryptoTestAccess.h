// Test-only door into the payload scrambler: makes the next use load the key table again.
#pragma once

#include "net/CSocketCrypto.h"

namespace Core {

struct CSocketCryptoTestAccess {
  static void Reset() { CSocketCrypto::ResetKeys(); }
};

}  // namespace Core
