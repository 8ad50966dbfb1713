#pragma once

// The one random source of the game. Headless runs seed it so that a script
// replays identically; the mapping from raw engine words to numbers is our
// own (the standard distributions differ between standard libraries), so a
// seed gives the same numbers on every platform.

#include <cstdint>

#include "platform/space.h"

namespace trawl {

class Random {
 public:
  // Seed used until Seed() is first called.
  static constexpr uint64_t kDefaultSeed = 5489u;

  static void Seed(uint64_t seed);
  static uint64_t CurrentSeed();

  // Uniform in [min(a, b), max(a, b)]; both ends can come out.
  static float Range(float a, float b);
  // Uniform in [a, b), or a when b <= a.
  static int Range(int a, int b);
  // Uniform in [0, 1], both ends included.
  static float Value();
  // Uniform inside (or on) the unit sphere / circle.
  static Vec3 InsideUnitSphere();
  static Vec2 InsideUnitCircle();

  // The pure mappings behind the draws, exposed so their ends can be checked
  // without hunting for seeds.
  //
  // floor(raw * n / 2^64): uniform in [0, n) for a uniform raw word.
  static uint32_t MapBelow(uint64_t raw, uint32_t n);
  // A raw word onto the 2^24 + 1 evenly spaced floats of [0, 1]: 0 maps to 0
  // and the largest word to exactly 1.
  static float UnitFromRaw(uint64_t raw);
  // a at u = 0 and b at u = 1 exactly, never outside [a, b].
  static float RangeFromUnit(float a, float b, float u);
};

}  // namespace trawl
