#include "platform/random.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace trawl {
namespace {

std::vector<float> Draws(uint64_t seed) {
  Random::Seed(seed);
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(Random::Value());
    out.push_back(static_cast<float>(Random::Range(0, 1000)));
    out.push_back(Random::Range(-5.0f, 5.0f));
    out.push_back(Random::InsideUnitSphere().y);
    out.push_back(Random::InsideUnitCircle().x);
  }
  return out;
}

TEST(Random, SameSeedSameSequence) {
  const std::vector<float> a = Draws(1234);
  const std::vector<float> b = Draws(1234);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, Draws(1235));
  EXPECT_EQ(Random::CurrentSeed(), 1235u);
}

constexpr int kPinned[4] = {75, 63, 75, 13};

TEST(Random, SequenceIsPinned) {
  // Recorded runs replay only while a seed keeps giving these numbers, on
  // every standard library.
  Random::Seed(42);
  const int ints[] = {Random::Range(0, 100), Random::Range(0, 100), Random::Range(0, 100), Random::Range(0, 100)};
  const float unit = Random::Value();
  Random::Seed(42);
  for (int want : ints) EXPECT_EQ(Random::Range(0, 100), want);
  EXPECT_EQ(Random::Value(), unit);
  // The engine is the standard's mt19937_64, whose output is fixed for a
  // seed; the rest is our own mapping.
  std::mt19937_64 reference(42);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ints[i], kPinned[i]);
    EXPECT_EQ(ints[i], static_cast<int>(Random::MapBelow(reference(), 100)));
  }
}

TEST(Random, MapBelowCoversTheWholeSpanEvenly) {
  const uint32_t spans[] = {1u, 2u, 7u, (1u << 24) + 1u, UINT32_MAX};
  for (uint32_t n : spans) {
    EXPECT_EQ(Random::MapBelow(0, n), 0u) << n;
    EXPECT_EQ(Random::MapBelow(UINT64_MAX, n), n - 1) << n;
    EXPECT_EQ(Random::MapBelow(uint64_t{1} << 63, n), n / 2) << n;
  }
  // Right at the edges between buckets (the low half of the word decides).
  struct Edge {
    uint64_t raw;
    uint32_t n;
    uint32_t want;
  };
  const Edge edges[] = {{6148914691236517205u, 3, 0}, {6148914691236517206u, 3, 1},
                        {12297829382473034410u, 3, 1}, {12297829382473034411u, 3, 2}};
  for (const Edge& e : edges) EXPECT_EQ(Random::MapBelow(e.raw, e.n), e.want) << e.raw;

  // Raw words spread evenly over the 64-bit range land evenly in buckets.
  std::map<uint32_t, int> counts;
  const uint64_t step = UINT64_MAX / 1000;
  for (uint64_t i = 0; i < 1000; ++i) ++counts[Random::MapBelow(i * step + step / 2, 10)];
  ASSERT_EQ(counts.size(), 10u);
  for (const auto& [bucket, count] : counts) EXPECT_EQ(count, 100) << bucket;
}

TEST(Random, UnitMappingReachesBothEnds) {
  EXPECT_EQ(Random::UnitFromRaw(0), 0.0f);
  EXPECT_EQ(Random::UnitFromRaw(UINT64_MAX), 1.0f);
  EXPECT_EQ(Random::UnitFromRaw(uint64_t{1} << 63), 0.5f);
  float prev = -1.0f;
  for (uint64_t raw = 0; raw < UINT64_MAX - (UINT64_MAX >> 6); raw += UINT64_MAX >> 6) {
    const float u = Random::UnitFromRaw(raw);
    EXPECT_GE(u, prev);
    prev = u;
  }

  struct Case {
    float a, b;
  };
  const Case ranges[] = {{0.1f, 0.7f}, {-3.3f, 1e6f}, {5.0f, 2.0f}, {-1.0f, 1.0f}, {1e-7f, 3.14159f}, {1e7f, 0.7f}};
  for (const Case& c : ranges) {
    EXPECT_EQ(Random::RangeFromUnit(c.a, c.b, 0.0f), c.a);
    EXPECT_EQ(Random::RangeFromUnit(c.a, c.b, 1.0f), c.b);
    for (float u : {0.3f, 0.999999f, 1e-7f}) {
      const float v = Random::RangeFromUnit(c.a, c.b, u);
      EXPECT_GE(v, std::min(c.a, c.b));
      EXPECT_LE(v, std::max(c.a, c.b));
    }
  }
}

TEST(Random, FloatRangeDrawsBothEnds) {
  // A range only two float steps wide: every draw rounds to one of three
  // values, so the ends come up often if they can come up at all.
  const float lo = 1.0f;
  const float hi = std::nextafter(std::nextafter(lo, 2.0f), 2.0f);
  Random::Seed(99);
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) {
    const float v = Random::Range(lo, hi);
    ASSERT_GE(v, lo);
    ASSERT_LE(v, hi);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 3u);

  Random::Seed(5);
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Range(-2.0f, 6.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 6.0f);
    sum += v;
  }
  EXPECT_NEAR(sum / 20000, 2.0, 0.1);
  EXPECT_EQ(Random::Range(3.5f, 3.5f), 3.5f);
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
  Random::Seed(3);
  std::map<int, int> counts;
  for (int i = 0; i < 7000; ++i) ++counts[Random::Range(-3, 4)];
  ASSERT_EQ(counts.size(), 7u);
  EXPECT_EQ(counts.begin()->first, -3);
  EXPECT_EQ(counts.rbegin()->first, 3);
  for (const auto& [value, count] : counts) EXPECT_NEAR(count, 1000, 150) << value;

  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(Random::Range(9, 10), 9);
    const int wide = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
  }
}

TEST(Random, ValueAndShapes) {
  Random::Seed(11);
  for (int i = 0; i < 2000; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  // Inside, and filling the ball rather than clustering: every octant and
  // the outer shell get points.
  std::set<int> octants;
  int outer = 0;
  for (int i = 0; i < 2000; ++i) {
    const Vec3 p = Random::InsideUnitSphere();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    octants.insert((p.x > 0) + 2 * (p.y > 0) + 4 * (p.z > 0));
    if (glm::length(p) > 0.9f) ++outer;
  }
  EXPECT_EQ(octants.size(), 8u);
  EXPECT_GT(outer, 2000 * 0.2);  // the shell past 0.9 holds 27% of the volume
  std::set<int> quadrants;
  for (int i = 0; i < 1000; ++i) {
    const Vec2 p = Random::InsideUnitCircle();
    ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
    quadrants.insert((p.x > 0) + 2 * (p.y > 0));
  }
  EXPECT_EQ(quadrants.size(), 4u);
}

}  // namespace
}  // namespace trawl
