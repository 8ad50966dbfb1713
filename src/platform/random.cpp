#include "platform/random.h"

#include <algorithm>
#include <random>

namespace trawl {

namespace {

// mt19937_64's output for a given seed is fixed by the standard.
struct Source {
  std::mt19937_64 engine{Random::kDefaultSeed};
  uint64_t seed = Random::kDefaultSeed;
};

Source& State() {
  static Source s;
  return s;
}

uint64_t Next() { return State().engine(); }

// A float has 24 significant bits, so k / 2^24 is exact for every k in
// [0, 2^24] and the two ends are as likely as any other value.
constexpr uint32_t kUnitSteps = 1u << 24;

}  // namespace

void Random::Seed(uint64_t seed) {
  State().engine.seed(seed);
  State().seed = seed;
}

uint64_t Random::CurrentSeed() { return State().seed; }

uint32_t Random::MapBelow(uint64_t raw, uint32_t n) {
  // High 64 bits of the 96-bit product raw * n, without a 128-bit type.
  const uint64_t hi = raw >> 32;
  const uint64_t lo = raw & 0xffffffffu;
  const uint64_t carry = (lo * n) >> 32;
  return static_cast<uint32_t>((hi * n + carry) >> 32);
}

float Random::UnitFromRaw(uint64_t raw) {
  return static_cast<float>(MapBelow(raw, kUnitSteps + 1)) / static_cast<float>(kUnitSteps);
}

float Random::RangeFromUnit(float a, float b, float u) {
  // The two-sided form hits both ends exactly; a + (b - a) * u may miss b.
  const double d = static_cast<double>(a) * (1.0 - u) + static_cast<double>(b) * u;
  const auto f = static_cast<float>(d);
  return std::clamp(f, std::min(a, b), std::max(a, b));
}

float Random::Value() { return UnitFromRaw(Next()); }

float Random::Range(float a, float b) { return RangeFromUnit(a, b, Value()); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int>(static_cast<int64_t>(a) + MapBelow(Next(), span));
}

Vec3 Random::InsideUnitSphere() {
  // Rejection from the cube keeps the spread uniform; about half the tries
  // land inside.
  for (;;) {
    const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace trawl
