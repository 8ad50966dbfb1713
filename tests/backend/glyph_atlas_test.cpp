#include "backend/glyph_atlas.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace trawl::backend {
namespace {

struct Placed {
  int x, y, w, h;
  uint8_t value;
};

// Fills the page with glyph-sized boxes until one no longer fits, then checks
// every box kept its own pixels and a clear gap to its neighbours.
std::vector<Placed> FillUntilFull(GlyphAtlas& atlas, std::mt19937& rng) {
  std::uniform_int_distribution<int> width(1, 24), height(4, 30);
  std::vector<Placed> placed;
  for (int i = 0;; ++i) {
    const int w = width(rng), h = height(rng);
    const uint8_t value = static_cast<uint8_t>(1 + i % 255);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, value);
    int x = -1, y = -1;
    if (!atlas.Add(w, h, pixels.data(), w, &x, &y)) break;
    placed.push_back({x, y, w, h, value});
  }
  return placed;
}

TEST(GlyphAtlas, PackedGlyphsKeepTheirPixelsAndAGapUntilThePageIsFull) {
  GlyphAtlas atlas(256);
  std::mt19937 rng(7);
  const auto placed = FillUntilFull(atlas, rng);
  ASSERT_GT(placed.size(), 50u);
  int covered = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    const Placed& a = placed[i];
    ASSERT_GE(a.x, 1);
    ASSERT_GE(a.y, 1);
    ASSERT_LE(a.x + a.w, atlas.Width() - 1);
    ASSERT_LE(a.y + a.h, atlas.Height() - 1);
    for (size_t j = 0; j < i; ++j) {
      const Placed& b = placed[j];
      // One pixel of padding each: boxes stay two apart.
      const bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y || b.y + b.h + 2 <= a.y;
      ASSERT_TRUE(apart) << "glyph " << i << " touches glyph " << j;
    }
    EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(a.y) * atlas.Width() + a.x], a.value);
    EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(a.y + a.h - 1) * atlas.Width() + a.x + a.w - 1], a.value);
    covered += (a.w + 2) * (a.h + 2);
  }
  // Full means full: most of the page is in use before Add says no.
  EXPECT_GT(covered, atlas.Width() * atlas.Height() * 3 / 4);
  ASSERT_TRUE(atlas.Dirty());
  EXPECT_EQ(atlas.DirtyTop(), 1);
}

TEST(GlyphAtlas, ClearingStartsAFreshGenerationFromTheTopLeft) {
  GlyphAtlas atlas(128);
  std::mt19937 rng(3);
  FillUntilFull(atlas, rng);
  const uint64_t generation = atlas.Generation();
  atlas.Clear();
  EXPECT_EQ(atlas.Generation(), generation + 1);
  EXPECT_EQ(atlas.DirtyTop(), 0);
  EXPECT_EQ(atlas.DirtyBottom(), atlas.Height());  // the whole page goes up again
  for (uint8_t p : atlas.Pixels()) ASSERT_EQ(p, 0);
  atlas.MarkClean();
  const uint8_t ink[6] = {9, 9, 9, 9, 9, 9};
  int x = -1, y = -1;
  ASSERT_TRUE(atlas.Add(3, 2, ink, 3, &x, &y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(atlas.DirtyTop(), 1);
  EXPECT_EQ(atlas.DirtyBottom(), 3);
}

TEST(GlyphAtlas, AGlyphLargerThanThePageIsRefused) {
  GlyphAtlas atlas(64);
  std::vector<uint8_t> pixels(64 * 64, 1);
  int x = 0, y = 0;
  EXPECT_FALSE(atlas.Add(63, 10, pixels.data(), 63, &x, &y));  // no room for the padding
  EXPECT_FALSE(atlas.Add(10, 64, pixels.data(), 10, &x, &y));
  EXPECT_FALSE(atlas.Dirty());
  EXPECT_TRUE(atlas.Add(62, 62, pixels.data(), 62, &x, &y));
}

// A short page grows instead of refusing: what was packed keeps its place and
// pixels, the new rows are free, and the whole page is to be uploaded again.
TEST(GlyphAtlas, AFullShortPageGrowsKeepingWhatItHolds) {
  GlyphAtlas atlas(128, 32, 128);
  EXPECT_EQ(atlas.Height(), 32);
  std::mt19937 rng(5);
  const auto before = FillUntilFull(atlas, rng);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(atlas.CanGrow());
  atlas.MarkClean();
  ASSERT_TRUE(atlas.Grow());
  EXPECT_EQ(atlas.Height(), 64);
  EXPECT_EQ(atlas.Pixels().size(), size_t{128 * 64});
  EXPECT_EQ(atlas.DirtyTop(), 0);
  EXPECT_EQ(atlas.DirtyBottom(), 64);
  for (const Placed& p : before) {
    EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(p.y) * 128 + p.x], p.value);
    EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(p.y + p.h - 1) * 128 + p.x + p.w - 1], p.value);
  }
  // The new room goes to new glyphs, clear of the old ones.
  const auto after = FillUntilFull(atlas, rng);
  ASSERT_FALSE(after.empty());
  for (const Placed& a : after) {
    ASSERT_LE(a.y + a.h, 63);
    for (const Placed& b : before) {
      const bool apart = a.x + a.w + 2 <= b.x || b.x + b.w + 2 <= a.x || a.y + a.h + 2 <= b.y || b.y + b.h + 2 <= a.y;
      ASSERT_TRUE(apart);
    }
  }
  for (const Placed& p : before) EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(p.y) * 128 + p.x], p.value);
  // At its tallest it grows no more; clearing keeps the height it reached.
  ASSERT_TRUE(atlas.Grow());
  EXPECT_EQ(atlas.Height(), 128);
  EXPECT_FALSE(atlas.CanGrow());
  EXPECT_FALSE(atlas.Grow());
  atlas.Clear();
  EXPECT_EQ(atlas.Height(), 128);
  EXPECT_EQ(atlas.DirtyBottom(), 128);
}

TEST(GlyphAtlas, AGlyphTallerThanTheShortPageFitsOnceItHasGrownToHoldIt) {
  GlyphAtlas atlas(64, 16, 128);
  std::vector<uint8_t> tall(10 * 100, 7);
  int x = 0, y = 0;
  int grown = 0;
  while (!atlas.Add(10, 100, tall.data(), 10, &x, &y)) {
    ASSERT_TRUE(atlas.Grow()) << "still refused at " << atlas.Height();
    ++grown;
  }
  EXPECT_EQ(grown, 3);  // 16 -> 32 -> 64 -> 128
  EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(y + 99) * 64 + x + 9], 7);
}

}  // namespace
}  // namespace trawl::backend
