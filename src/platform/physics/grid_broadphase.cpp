/*
 * Finds the pairs of boxes that may collide by rounding each box to integers and listing it in the
 * cells of a hashed uniform grid. Shapes with the same group and mask share a Layer with its own
 * grid, so filtering is settled between layers instead of between shapes. Creating or moving a
 * proxy places it in its cells, and Find adds the pairs that began; on a move, Drop first ends
 * those that came apart. Every pair lives both in Bullet's pair cache and in the partners lists of
 * its two shapes, and these must change together.
 */
#include "platform/internal/grid_broadphase.h"

#include <algorithm>
#include <cmath>

namespace trawl {

namespace {

// The integer grid of Bullet's 32-bit sweep and prune: a box's low ends are
// even, its high ends odd, so two boxes never tie at an end.
constexpr uint32_t kSentinel = 0x7fffffff;
constexpr uint32_t kMask = 0xfffffffe;

// Fills the gap with the last entry, so order is not kept; an absent x changes nothing.
template <class T>
void Unlist(std::vector<T*>& v, T* x) {
  auto it = std::find(v.begin(), v.end(), x);
  if (it == v.end()) return;
  *it = v.back();
  v.pop_back();
}

}  // namespace

// Partnership is mutual: whenever q is in p's partners, p is in q's. Drop and destroyProxy rely on
// it to leave no dangling pointers.
struct GridBroadphase::Proxy : btBroadphaseProxy {
  using btBroadphaseProxy::btBroadphaseProxy;
  uint32_t lo[3]{}, hi[3]{};          // the rounded box
  uint32_t cellLo[3]{}, cellHi[3]{};  // the cells it covers, both ends in
  bool big = false;
  Layer* layer = nullptr;
  // Positions in all_ and in the layer's members, kept so that destroyProxy can remove a shape
  // without searching.
  size_t slot = 0, layerSlot = 0;
  uint32_t seen = 0;                  // the last search that looked at it
  std::vector<Proxy*> partners;       // the shapes it is paired with
};

// A big shape is in members and big but in no cell; the others are in members and in each cell
// they cover.
struct GridBroadphase::Layer {
  int group = 0, mask = 0;
  std::vector<Proxy*> members;
  std::vector<Proxy*> big;
  Cells cells;
  size_t emptyCells = 0;      // lists kept with nobody in them
  std::vector<Layer*> pairs;  // the layers its shapes can pair with
};

namespace {

bool Overlap(const uint32_t alo[3], const uint32_t ahi[3], const uint32_t blo[3], const uint32_t bhi[3]) {
  for (int k = 0; k < 3; ++k)
    if (ahi[k] < blo[k] || bhi[k] < alo[k]) return false;
  return true;
}

// Both directions must agree: group 1 with mask 2 pairs with group 2 with mask 1, but not with
// another of its own kind.
bool Pairable(int groupA, int maskA, int groupB, int maskB) { return (groupA & maskB) && (groupB & maskA); }

// Packs 21 bits per axis, so distinct cells never share a key: (1, 2, 0) becomes 1 + 2 * 2^21 =
// 4194305.
uint64_t CellKey(uint32_t x, uint32_t y, uint32_t z) {
  return static_cast<uint64_t>(x) | static_cast<uint64_t>(y) << 21 | static_cast<uint64_t>(z) << 42;
}

// Both ends count: cells (3, 3, 3) to (4, 3, 5) make 2 * 1 * 3 = 6.
uint64_t CellCount(const uint32_t lo[3], const uint32_t hi[3]) {
  uint64_t n = 1;
  for (int k = 0; k < 3; ++k) n *= static_cast<uint64_t>(hi[k] - lo[k]) + 1;
  return n;
}

}  // namespace

GridBroadphase::GridBroadphase(const btVector3& worldMin, const btVector3& worldMax, float cell)
    : min_(worldMin), max_(worldMax), cache_(std::make_unique<btHashedOverlappingPairCache>()) {
  const btScalar steps = static_cast<btScalar>(kSentinel);
  scale_ = btVector3(steps, steps, steps) / (worldMax - worldMin);
  // A cell a power of two of integer steps, so a rounded box's cells are a
  // shift away and two overlapping boxes always share one. At least 2^11
  // steps: cell indices then fit 21 bits per axis.
  float per = cell * std::min({scale_.x(), scale_.y(), scale_.z()});
  // For a world 20000 wide and a cell of 2.5, per is about 268435 steps, whose log2 rounds to 18;
  // the real cell is then 2^18 steps, about 2.44 units.
  shift_ = static_cast<unsigned>(std::clamp(std::lround(std::log2(std::max(per, 1.0f))), 11L, 30L));
}

GridBroadphase::~GridBroadphase() {
  for (Proxy* p : all_) delete p;
}

// isMax is the lowest bit of the result: 7.3 steps becomes 6 as a low end and 7 as a high end.
// Points outside the world are clamped before the cast, which is undefined for values that do not
// fit.
void GridBroadphase::Quantize(const btVector3& point, unsigned isMax, uint32_t out[3]) const {
  btVector3 v = (point - min_) * scale_;
  for (int k = 0; k < 3; ++k)
    out[k] = v[k] <= 0 ? isMax
             : v[k] >= static_cast<btScalar>(kSentinel) ? ((kSentinel & kMask) | isMax)
                                                        : ((static_cast<uint32_t>(v[k]) & kMask) | isMax);
}

GridBroadphase::Layer& GridBroadphase::LayerFor(int group, int mask) {
  for (auto& l : layers_)
    if (l->group == group && l->mask == mask) return *l;
  auto l = std::make_unique<Layer>();
  l->group = group;
  l->mask = mask;
  for (auto& o : layers_)
    if (Pairable(group, mask, o->group, o->mask)) {
      l->pairs.push_back(o.get());
      o->pairs.push_back(l.get());
    }
  // The new layer is not in layers_ yet, so the loop above cannot link it to itself.
  if (Pairable(group, mask, group, mask)) l->pairs.push_back(l.get());
  // Layers are held by unique_ptr, so the raw pointers in pairs and in the proxies survive growth
  // of this vector.
  layers_.push_back(std::move(l));
  return *layers_.back();
}

size_t GridBroadphase::cellLists() const {
  size_t n = 0;
  for (const auto& l : layers_) n += l->cells.size();
  return n;
}

// Expects lo and hi to be current and the shape to be in no list yet.
void GridBroadphase::Place(Proxy& p) {
  for (int k = 0; k < 3; ++k) {
    p.cellLo[k] = p.lo[k] >> shift_;
    p.cellHi[k] = p.hi[k] >> shift_;
  }
  p.big = CellCount(p.cellLo, p.cellHi) > kBigCells;
  if (p.big) {
    p.layer->big.push_back(&p);
    return;
  }
  for (uint32_t z = p.cellLo[2]; z <= p.cellHi[2]; ++z)
    for (uint32_t y = p.cellLo[1]; y <= p.cellHi[1]; ++y)
      for (uint32_t x = p.cellLo[0]; x <= p.cellHi[0]; ++x) {
        auto [it, made] = p.layer->cells.try_emplace(CellKey(x, y, z));
        // A freshly made list was never counted as empty; only a reused one leaves the count.
        if (!made && it->second.empty()) --p.layer->emptyCells;
        it->second.push_back(&p);
      }
}

// Looks the lists up by the stored cells and big flag, so it must run before Place overwrites
// them.
void GridBroadphase::Unplace(Proxy& p) {
  if (p.big) {
    Unlist(p.layer->big, &p);
    return;
  }
  // Emptied cells keep their lists: a shoal crosses the same cells again.
  Layer& l = *p.layer;
  for (uint32_t z = p.cellLo[2]; z <= p.cellHi[2]; ++z)
    for (uint32_t y = p.cellLo[1]; y <= p.cellHi[1]; ++y)
      for (uint32_t x = p.cellLo[0]; x <= p.cellHi[0]; ++x)
        if (auto it = l.cells.find(CellKey(x, y, z)); it != l.cells.end()) {
          Unlist(it->second, &p);
          if (it->second.empty()) ++l.emptyCells;
        }
  // But one world serves stage after stage, each course reaching cells the
  // last did not: once most lists are empty they go, or the grid would grow
  // for as long as the game runs.
  if (l.emptyCells > kKeptEmptyCells && 2 * l.emptyCells > l.cells.size()) {
    std::erase_if(l.cells, [](const auto& cell) { return cell.second.empty(); });
    l.emptyCells = 0;
  }
}

void GridBroadphase::Drop(Proxy& p, btDispatcher* dispatcher) {
  for (size_t i = 0; i < p.partners.size();) {
    Proxy* q = p.partners[i];
    if (Overlap(p.lo, p.hi, q->lo, q->hi)) {
      ++i;
      continue;
    }
    cache_->removeOverlappingPair(&p, q, dispatcher);
    Unlist(q->partners, &p);
    // The last partner moves into this slot, so i stays put to test it next.
    p.partners[i] = p.partners.back();
    p.partners.pop_back();
  }
}

void GridBroadphase::Find(Proxy& p, btDispatcher*) {
  if (p.layer->pairs.empty()) return;
  // When the stamp wraps to 0, old marks could match new searches, so all are cleared and counting
  // restarts at 1.
  if (++stamp_ == 0) {
    for (Proxy* q : all_) q->seen = 0;
    stamp_ = 1;
  }
  p.seen = stamp_;
  // Marking current partners up front keeps an existing pair from being added twice.
  for (Proxy* q : p.partners) q->seen = stamp_;
  auto visit = [&](Proxy* q) {
    if (q->seen == stamp_) return;
    // Marked before the overlap test, so a shape listed in several cells is tested once per
    // search.
    q->seen = stamp_;
    if (!Overlap(p.lo, p.hi, q->lo, q->hi)) return;
    if (!cache_->addOverlappingPair(&p, q)) return;  // the pair cache's filter said no
    p.partners.push_back(q);
    q->partners.push_back(&p);
  };
  // The maximum makes a big shape always take the member scan below instead of walking its many
  // cells.
  const uint64_t cells = p.big ? UINT64_MAX : CellCount(p.cellLo, p.cellHi);
  for (Layer* l : p.layer->pairs) {
    if (l->members.empty()) continue;
    for (Proxy* q : l->big) visit(q);
    if (cells >= l->members.size()) {
      // Fewer shapes there than cells to look in.
      for (Proxy* q : l->members) visit(q);
      continue;
    }
    for (uint32_t z = p.cellLo[2]; z <= p.cellHi[2]; ++z)
      for (uint32_t y = p.cellLo[1]; y <= p.cellHi[1]; ++y)
        for (uint32_t x = p.cellLo[0]; x <= p.cellHi[0]; ++x)
          if (auto it = l->cells.find(CellKey(x, y, z)); it != l->cells.end())
            for (Proxy* q : it->second) visit(q);
  }
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr,
                                               int group, int mask, btDispatcher* dispatcher) {
  auto* p = new Proxy(aabbMin, aabbMax, userPtr, group, mask);
  // The pair cache tells shapes apart by id, so an id is reused only after destroyProxy has
  // removed its owner's pairs.
  if (!freeIds_.empty()) {
    p->m_uniqueId = freeIds_.back();
    freeIds_.pop_back();
  } else {
    p->m_uniqueId = nextId_++;
  }
  Quantize(aabbMin, 0, p->lo);
  Quantize(aabbMax, 1, p->hi);
  p->layer = &LayerFor(group, mask);
  p->layerSlot = p->layer->members.size();
  p->layer->members.push_back(p);
  p->slot = all_.size();
  all_.push_back(p);
  Place(*p);
  Find(*p, dispatcher);
  return p;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  cache_->removeOverlappingPairsContainingProxy(p, dispatcher);
  for (Proxy* q : p->partners) Unlist(q->partners, p);
  Unplace(*p);
  auto& members = p->layer->members;
  // Also right when p is the last member: it is copied onto itself, then popped.
  members[p->layerSlot] = members.back();
  members[p->layerSlot]->layerSlot = p->layerSlot;
  members.pop_back();
  all_[p->slot] = all_.back();
  all_[p->slot]->slot = p->slot;
  all_.pop_back();
  freeIds_.push_back(p->m_uniqueId);
  delete p;
}

void GridBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher) {
  auto* p = static_cast<Proxy*>(proxy);
  // The exact box is stored even when the rounded one is unchanged, because getAabb and aabbTest
  // read it.
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  uint32_t lo[3], hi[3];
  Quantize(aabbMin, 0, lo);
  Quantize(aabbMax, 1, hi);
  if (std::equal(lo, lo + 3, p->lo) && std::equal(hi, hi + 3, p->hi)) return;
  bool sameCells = true;
  for (int k = 0; k < 3; ++k) sameCells = sameCells && lo[k] >> shift_ == p->cellLo[k] && hi[k] >> shift_ == p->cellHi[k];
  if (!sameCells) Unplace(*p);
  std::copy(lo, lo + 3, p->lo);
  std::copy(hi, hi + 3, p->hi);
  if (!sameCells) Place(*p);
  // Needed even within the same cells, since the box itself changed. Drop goes first so that Find
  // marks only partners that still overlap.
  Drop(*p, dispatcher);
  Find(*p, dispatcher);
}

void GridBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void GridBroadphase::rayTest(const btVector3&, const btVector3&, btBroadphaseRayCallback& callback, const btVector3&,
                             const btVector3&) {
  // The callback tests each shape itself.
  for (Proxy* p : all_) callback.process(p);
}

// Checks every shape against its exact box, not the rounded one, and does not use the grid.
void GridBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  for (Proxy* p : all_)
    if (TestAabbAgainstAabb2(aabbMin, aabbMax, p->m_aabbMin, p->m_aabbMax)) callback.process(p);
}

void GridBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = min_;
  aabbMax = max_;
}

}  // namespace trawl
