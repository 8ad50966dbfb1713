#pragma once
// A broadphase for crowds: shapes sit in the cells of a uniform grid, one grid
// per collision group and mask, so a shape that moves looks only at the cells
// it covers in the grids it can pair with. A shoal of fish that cannot touch
// each other never meets itself, and each fish's cost stays the same however
// many swim beside it (sweep and prune pays for every neighbour it slides
// past on each axis, which grows with the crowd).
//
// Boxes are rounded to the same integer grid as Bullet's 32-bit sweep and
// prune over the same world box, and two shapes pair exactly when those
// rounded boxes overlap, so the pairs are the ones it would keep; shape ids
// are handed out and reused as it does (the lowest free one after the last
// freed), which fixes each pair's first and second body the same way.
// Pairs are added and removed as a shape is created, moved or destroyed.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace trawl {

class GridBroadphase : public btBroadphaseInterface {
 public:
  // `cell` is the grid's pitch in world units (rounded to a power of two of
  // the integer grid); shapes covering more than `kBigCells` cells are kept
  // apart and tested against every shape that moves near their grid.
  GridBroadphase(const btVector3& worldMin, const btVector3& worldMax, float cell);
  ~GridBroadphase() override;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int group, int mask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher*) override {}  // kept current as shapes move
  btOverlappingPairCache* getOverlappingPairCache() override { return cache_.get(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return cache_.get(); }
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

  static constexpr uint64_t kBigCells = 64;
  // Empty cell lists a grid keeps before it sweeps them (when they are also
  // the most of its lists).
  static constexpr size_t kKeptEmptyCells = 1024;
  size_t proxies() const { return all_.size(); }
  size_t cellLists() const;

 private:
  struct Proxy;
  struct Layer;
  using Cells = std::unordered_map<uint64_t, std::vector<Proxy*>>;

  void Quantize(const btVector3& p, unsigned isMax, uint32_t out[3]) const;
  void Place(Proxy& p);
  void Unplace(Proxy& p);
  void Drop(Proxy& p, btDispatcher* dispatcher);  // pairs that stopped overlapping
  void Find(Proxy& p, btDispatcher* dispatcher);  // pairs that began
  Layer& LayerFor(int group, int mask);

  btVector3 min_, max_, scale_;
  unsigned shift_ = 18;
  std::unique_ptr<btHashedOverlappingPairCache> cache_;
  std::vector<std::unique_ptr<Layer>> layers_;
  std::vector<Proxy*> all_;
  std::vector<int> freeIds_;  // most recently freed last
  int nextId_ = 1;
  uint32_t stamp_ = 0;
};

}  // namespace trawl
