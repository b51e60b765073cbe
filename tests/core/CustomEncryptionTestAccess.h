// Test-only door into the byte scrambler: makes the next use load the table again.
#pragma once

#include "core/CustomEncryption.h"

namespace Core {

struct CustomEncryptionTestAccess {
  static void Reset() { CustomEncryption::ResetTable(); }
};

}  // namespace Core
