// The tweening library's stand-in: one-time initialisation.
#include "platform/tween/Tweens.h"

namespace Tween {

// The first Init stores the three settings as shared static state, and later calls change nothing
// until ResetForTests restores the defaults and allows initialisation again.
void Tweens::Init(bool recycleAllByDefault, bool safeMode, LogBehaviour logging) {
  if (initialized) return;
  initialized = true;
  defaultRecyclable = recycleAllByDefault;
  useSafeMode = safeMode;
  logBehaviour = logging;
}

void Tweens::ResetForTests() {
  initialized = false;
  defaultRecyclable = false;
  useSafeMode = false;
  logBehaviour = LogBehaviour::Default;
}

}  // namespace Tween
