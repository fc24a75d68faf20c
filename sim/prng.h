// Deterministic noise for the simulated receiver: splitmix64 over a seed and
// a few integers. Pure functions, so any epoch can be rebuilt identically.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace sim {

constexpr std::uint64_t SplitMix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

constexpr std::uint64_t Hash(std::uint64_t seed, std::initializer_list<std::int64_t> keys) {
  std::uint64_t h = SplitMix(seed);
  for (std::int64_t k : keys) h = SplitMix(h ^ std::uint64_t(k));
  return h;
}

// Uniform in [0, 1).
constexpr double Unit(std::uint64_t h) { return double(h >> 11) * (1.0 / 9007199254740992.0); }

// Uniform in [-1, 1).
constexpr double Signed(std::uint64_t h) { return Unit(h) * 2.0 - 1.0; }

}  // namespace sim
