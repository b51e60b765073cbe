// The engine's seeded random source.
#include "platform/engine/Random.h"

namespace Engine {
namespace {

Random::State Seeded(std::int32_t seed) {
  // Each word from the previous one by the 32-bit linear step of a well-known seeding routine, so nearby
  // seeds give unrelated states.
  Random::State s;
  s.s0 = static_cast<std::uint32_t>(seed);
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

Random::State state = Seeded(0);  // the generator; seed 0 at start-up

bool Zero(const Random::State& s) { return s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0; }

}  // namespace

void Random::InitState(std::int32_t seed) { state = Seeded(seed); }

Random::State Random::GetState() { return state; }

void Random::SetState(const State& s) { state = Zero(s) ? Seeded(0) : s; }

std::uint32_t Random::NextBits() {
  std::uint32_t t = state.s0 ^ (state.s0 << 11);
  state.s0 = state.s1;
  state.s1 = state.s2;
  state.s2 = state.s3;
  state.s3 = state.s3 ^ (state.s3 >> 19) ^ t ^ (t >> 8);
  return state.s3;
}

float Random::Value() {
  // 23 bits over 2^23 - 1: every value from 0 to 1 inclusive, evenly spaced.
  return static_cast<float>(NextBits() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float min, float max) {
  const float t = Value();
  return min + (max - min) * t;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextBits() % span));
}

void Random::Reset() { state = Seeded(0); }

}  // namespace Engine
