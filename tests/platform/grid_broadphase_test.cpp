// The grid broadphase against Bullet's 32-bit sweep and prune over the same
// world box, driven through the same creates, moves and destroys: after every
// step both must hold the same pairs under the same shape ids, none twice.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/internal/grid_broadphase.h"

namespace trawl {
namespace {

constexpr float kGridHalf = 10000;
constexpr float kGridPitch = 2.5f;

using GridPairs = std::vector<std::pair<int, int>>;

GridPairs GridPairsOf(btBroadphaseInterface& bp) {
  GridPairs out;
  btBroadphasePairArray& a = bp.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < a.size(); ++i) {
    int x = a[i].m_pProxy0->m_uniqueId, y = a[i].m_pProxy1->m_uniqueId;
    out.emplace_back(std::min(x, y), std::max(x, y));
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct GridScene {
  const char* name;
  int shapes;
  float spread;             // centres within +-spread of `origin` on x and z, a tenth of it on y
  btVector3 origin;
  float sizeMin, sizeMax;   // half extents
  float step;               // largest move per step
  int steps;
  int removeEvery;          // a shape destroyed and another made every n steps (0: never)
  bool groups;              // fish-like shapes that pair only with the few others
  float snap;               // >0: centres and sizes snapped to a grid this fine (ends on cell borders)
  int bigOnes;              // boxes spanning many cells, moving too
};

class GridBroadphaseMatches : public ::testing::TestWithParam<GridScene> {};

TEST_P(GridBroadphaseMatches, SweepAndPruneAfterEveryStep) {
  const GridScene& s = GetParam();
  btVector3 half(kGridHalf, kGridHalf, kGridHalf);
  bt32BitAxisSweep3 sap(-half, half, 16384, nullptr, true);
  GridBroadphase grid(-half, half, kGridPitch);
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> unit(-1, 1);
  auto snap = [&](float v) { return s.snap > 0 ? std::round(v / s.snap) * s.snap : v; };

  struct Shape {
    btVector3 c, h;
    int group, mask;
    bool big;
    btBroadphaseProxy *a, *b;
  };
  std::vector<Shape> shapes;
  auto make = [&](bool big) {
    Shape sh;
    sh.c = s.origin + btVector3(snap(unit(rng) * s.spread), snap(unit(rng) * s.spread * 0.1f), snap(unit(rng) * s.spread));
    float r = big ? 10 + 20 * (unit(rng) + 1) : snap(s.sizeMin + (s.sizeMax - s.sizeMin) * 0.5f * (unit(rng) + 1));
    sh.h = btVector3(r, big ? r * 0.2f : r, r);
    bool fish = s.groups && !big && rng() % 8 != 0;
    sh.group = fish ? 8 : s.groups ? 4 : 1;
    sh.mask = fish ? 4 : -1;
    sh.big = big;
    sh.a = sap.createProxy(sh.c - sh.h, sh.c + sh.h, 0, nullptr, sh.group, sh.mask, nullptr);
    sh.b = grid.createProxy(sh.c - sh.h, sh.c + sh.h, 0, nullptr, sh.group, sh.mask, nullptr);
    ASSERT_EQ(sh.a->m_uniqueId, sh.b->m_uniqueId);
    shapes.push_back(sh);
  };
  for (int i = 0; i < s.shapes; ++i) make(false);
  for (int i = 0; i < s.bigOnes; ++i) make(true);
  ASSERT_EQ(GridPairsOf(sap), GridPairsOf(grid)) << s.name << " after creating";

  size_t pairsSeen = 0;
  for (int t = 0; t < s.steps; ++t) {
    for (Shape& sh : shapes) {
      // The large ones mostly stand still: the small must find them.
      if (sh.big && t % 3 != 0) continue;
      // Now and then a jump far across the cells.
      float reach = rng() % 50 == 0 ? s.spread : s.step;
      sh.c += btVector3(snap(unit(rng) * reach), snap(unit(rng) * reach * 0.1f), snap(unit(rng) * reach));
      sap.setAabb(sh.a, sh.c - sh.h, sh.c + sh.h, nullptr);
      grid.setAabb(sh.b, sh.c - sh.h, sh.c + sh.h, nullptr);
    }
    if (s.removeEvery && t % s.removeEvery == 0) {
      // A few at once, so the freed ids come back in their order.
      int n = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < n && !shapes.empty(); ++k) {
        size_t i = rng() % shapes.size();
        sap.destroyProxy(shapes[i].a, nullptr);
        grid.destroyProxy(shapes[i].b, nullptr);
        shapes.erase(shapes.begin() + static_cast<long>(i));
      }
      for (int k = 0; k < n; ++k) make(false);
    }
    GridPairs want = GridPairsOf(sap), got = GridPairsOf(grid);
    ASSERT_EQ(want, got) << s.name << " at step " << t;
    ASSERT_EQ(std::set(got.begin(), got.end()).size(), got.size()) << "a pair held twice";
    pairsSeen += got.size();
  }
  // The scene must have made pairs to compare at all.
  EXPECT_GT(pairsSeen, 0u) << s.name;
  for (Shape& sh : shapes) {
    sap.destroyProxy(sh.a, nullptr);
    grid.destroyProxy(sh.b, nullptr);
  }
  EXPECT_EQ(grid.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
  EXPECT_EQ(grid.proxies(), 0u);
}

const btVector3 kGridOrigin(0, 0, 0);
INSTANTIATE_TEST_SUITE_P(
    Scenes, GridBroadphaseMatches,
    ::testing::Values(
        GridScene{"a shoal drifting", 300, 20, kGridOrigin, 0.3f, 0.7f, 0.2f, 60, 0, false, 0, 0},
        GridScene{"fish that pair only with nets", 400, 15, kGridOrigin, 0.4f, 0.6f, 0.3f, 60, 0, true, 0, 0},
        GridScene{"ends on cell borders", 200, 10, kGridOrigin, 0.3125f, 1.25f, 0.3125f, 40, 0, false, 0.3125f, 0},
        GridScene{"large bodies over many cells", 200, 30, kGridOrigin, 0.3f, 0.6f, 0.5f, 40, 0, true, 0, 4},
        GridScene{"shapes destroyed and made again", 150, 10, kGridOrigin, 0.3f, 0.8f, 0.3f, 80, 2, false, 0, 1},
        GridScene{"past the world box's edge", 100, 8, btVector3(kGridHalf, 0, -kGridHalf), 0.3f, 0.8f, 0.3f, 30, 3, false, 0, 0},
        GridScene{"far from the origin", 200, 10, btVector3(4321.5f, 10, -2345.25f), 0.3f, 0.7f, 0.2f, 40, 0, false, 0, 0}),
    [](const ::testing::TestParamInfo<GridScene>& i) {
      std::string n = i.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// The pair cache's own filter still has the last word.
TEST(GridBroadphase, ThePairCachesFilterIsAsked) {
  struct NoneOf : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
  } none;
  btVector3 half(kGridHalf, kGridHalf, kGridHalf);
  GridBroadphase grid(-half, half, kGridPitch);
  grid.getOverlappingPairCache()->setOverlapFilterCallback(&none);
  btBroadphaseProxy* a = grid.createProxy(btVector3(0, 0, 0), btVector3(1, 1, 1), 0, nullptr, 1, -1, nullptr);
  btBroadphaseProxy* b = grid.createProxy(btVector3(0.5f, 0, 0), btVector3(2, 1, 1), 0, nullptr, 1, -1, nullptr);
  EXPECT_EQ(grid.getOverlappingPairCache()->getNumOverlappingPairs(), 0);
  grid.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
  grid.setAabb(b, btVector3(0.4f, 0, 0), btVector3(2, 1, 1), nullptr);
  EXPECT_EQ(grid.getOverlappingPairCache()->getNumOverlappingPairs(), 1);
  grid.destroyProxy(a, nullptr);
  grid.destroyProxy(b, nullptr);
}

// A box query visits each shape whose box meets it, once.
TEST(GridBroadphase, ABoxQueryVisitsWhatItMeets) {
  btVector3 half(kGridHalf, kGridHalf, kGridHalf);
  GridBroadphase grid(-half, half, kGridPitch);
  std::vector<btBroadphaseProxy*> made;
  for (int i = 0; i < 10; ++i) {
    btVector3 c(static_cast<float>(i) * 3, 0, 0);
    made.push_back(grid.createProxy(c - btVector3(1, 1, 1), c + btVector3(1, 1, 1), 0, nullptr, 1, -1, nullptr));
  }
  struct Seen : btBroadphaseAabbCallback {
    std::vector<int> ids;
    bool process(const btBroadphaseProxy* p) override {
      ids.push_back(p->m_uniqueId);
      return true;
    }
  } seen;
  grid.aabbTest(btVector3(5, -1, -1), btVector3(10, 1, 1), seen);  // the boxes around 6 and 9; 3's ends at 4
  std::sort(seen.ids.begin(), seen.ids.end());
  EXPECT_EQ(seen.ids, (std::vector<int>{made[2]->m_uniqueId, made[3]->m_uniqueId}));
  for (auto* p : made) grid.destroyProxy(p, nullptr);
}

// One world serves every stage, each course reaching cells the last did not:
// a shape that travels on and on leaves a bounded grid behind it, and what
// it meets on the way is still found.
TEST(GridBroadphase, ALongJourneyLeavesNoTrailOfEmptyCells) {
  btVector3 half(kGridHalf, kGridHalf, kGridHalf);
  GridBroadphase grid(-half, half, kGridPitch);
  btBroadphaseProxy* buoy = grid.createProxy(btVector3(-1, -1, 9000), btVector3(1, 1, 9002), 0, nullptr, 2, 1, nullptr);
  btBroadphaseProxy* boat = grid.createProxy(btVector3(-1, -1, -9000), btVector3(1, 1, -8998), 0, nullptr, 1, 2, nullptr);
  for (float z = -9000; z <= 9000; z += 0.5f) {
    grid.setAabb(boat, btVector3(-1, -1, z), btVector3(1, 1, z + 2), nullptr);
    EXPECT_LE(grid.cellLists(), 2 * GridBroadphase::kKeptEmptyCells + 16) << "at z " << z;
    if (grid.cellLists() > 2 * GridBroadphase::kKeptEmptyCells + 16) break;
  }
  // The boat's last box ends at 9002: over the buoy.
  EXPECT_EQ(grid.getOverlappingPairCache()->getNumOverlappingPairs(), 1);
  grid.destroyProxy(boat, nullptr);
  grid.destroyProxy(buoy, nullptr);
}

}  // namespace
}  // namespace trawl
