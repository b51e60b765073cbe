// The engine's seeded random source: one process-wide generator the game draws from.
#pragma once

#include <cstdint>

namespace Engine {

// A xorshift generator with 128 bits of state. The same seed gives the same sequence on every run and
// platform. Main thread only.
class Random {
 public:
  struct State {
    std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;  // the generator's four words; never all 0
    friend bool operator==(const State&, const State&) = default;
  };

  // Seeds the generator; the same seed gives the same sequence.
  static void InitState(std::int32_t seed);
  static State GetState();
  static void SetState(const State& state);  // an all-zero state counts as seed 0

  // The next 32 random bits.
  static std::uint32_t NextBits();
  // A float in [0, 1], both ends included.
  static float Value();
  // A float in [min, max], both ends included (the arguments may come in either order).
  static float Range(float min, float max);
  // An int in [min, max): max excluded; min when max <= min.
  static int Range(int min, int max);

  // Tests: seeds the generator with 0, as at start-up.
  static void Reset();
};

}  // namespace Engine
