// A musical position or length in whole bars and beats, with its conversions to beats and bars.
#pragma once

#include <cstdint>

namespace Tonalis {

struct BarAndBeat {
  std::int32_t Bar = 0;   // 0; whole bars
  std::int32_t Beat = 0;  // 0; beats into the bar

  static const BarAndBeat Zero;
  static const BarAndBeat OneBar;
  static const BarAndBeat OneBeat;

  int ToBeats(int beatsPerBar) const { return Beat + beatsPerBar * Bar; }
  float ToBars(int beatsPerBar) const { return static_cast<float>(Beat) / static_cast<float>(beatsPerBar) + static_cast<float>(Bar); }
  // `beats` rounded up, split into bars and beats with truncating division; beatsPerBar above 0.
  static BarAndBeat ToBarAndBeat(float beats, int beatsPerBar);
  // Turns this value into the position as far before bar 0 as it lay after it, and returns it:
  // (b, 0) becomes (-b, 0), (b, t) with t above 0 becomes (-b - 1, beatsPerBar - t).
  BarAndBeat& Negative(int beatsPerBar);

  friend bool operator==(const BarAndBeat&, const BarAndBeat&) = default;
  friend bool operator<(const BarAndBeat& a, const BarAndBeat& b) { return a.Bar != b.Bar ? a.Bar < b.Bar : a.Beat < b.Beat; }
  friend bool operator>(const BarAndBeat& a, const BarAndBeat& b) { return b < a; }
  friend bool operator<=(const BarAndBeat& a, const BarAndBeat& b) { return !(b < a); }
  friend bool operator>=(const BarAndBeat& a, const BarAndBeat& b) { return !(a < b); }
  std::int32_t Hash() const { return Bar ^ Beat; }
};

inline const BarAndBeat BarAndBeat::Zero{0, 0};
inline const BarAndBeat BarAndBeat::OneBar{1, 0};
inline const BarAndBeat BarAndBeat::OneBeat{0, 1};

}  // namespace Tonalis
