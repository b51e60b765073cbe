// Bar-and-beat conversions.
#include "audio/engine/BarAndBeat.h"

#include <cassert>
#include <cmath>

namespace Tonalis {

// Rounding up comes before the split, so 4.2 beats at 4 per bar give (1, 1); negating that borrows
// a bar, giving (-2, 3).
BarAndBeat BarAndBeat::ToBarAndBeat(float beats, int beatsPerBar) {
  assert(beatsPerBar > 0);
  const int n = static_cast<int>(std::ceil(beats));
  return {n / beatsPerBar, n % beatsPerBar};
}

BarAndBeat& BarAndBeat::Negative(int beatsPerBar) {
  if (Beat == 0) {
    Bar = -Bar;
  } else {
    Bar = -Bar - 1;
    Beat = beatsPerBar - Beat;
  }
  return *this;
}

}  // namespace Tonalis
