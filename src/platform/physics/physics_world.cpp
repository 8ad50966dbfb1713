#include "platform/physics/physics_world.h"

#include <algorithm>
#include <vector>

#include "platform/internal/grid_broadphase.h"
#include "platform/internal/physics_internals.h"

namespace trawl {

namespace {

// The broadphase's box and size. Shapes outside the box still collide (their
// boxes are cut at its walls, so they crowd its outermost cells); past the
// count new shapes stay out of the world (with an error).
constexpr float kWorldHalf = 10000;
constexpr unsigned kMaxProxies = 16384;  // a stage holds a few hundred; the bench 10 000 fish
constexpr float kCell = 2.5f;
// Contact manifolds and collision algorithms kept ready (see EnsureWorld).
constexpr int kPoolSize = 256;

}  // namespace

// ---------------------------------------------------------------- the world inside Bullet

PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& r : ropes) Untie(*r, true);
  for (auto& c : colliders) TearDown(*c);
  for (auto& b : bodies) {
    if (b->inWorld) world->removeRigidBody(b->body.get());
    b->rb->proxy_ = nullptr;
  }
  for (auto& c : colliders) c->c->proxy_ = nullptr;
  for (auto& r : ropes) r->r->proxy_ = nullptr;
  bodies.clear();
  colliders.clear();
  ropes.clear();
  world.reset();
}

void PhysicsWorldImpl::EnsureWorld() {
  if (world) return;
  // Bullet's pools are sized for big simulations (4096 manifolds and
  // algorithms, several MB, all touched up front). A stage holds a few
  // dozen pairs at once; past the pools Bullet takes from the heap, so a
  // crowded bench stage still runs, only a little slower.
  btDefaultCollisionConstructionInfo sizes;
  sizes.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
  sizes.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
  config = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>(sizes);
  dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
  // A grid of cells about two fish wide: a fish's cost per step stays the
  // same however big the shoal (sweep and prune paid for every fish it slid
  // past on each axis, and the tree re-collided every moved leaf).
  btVector3 half(kWorldHalf, kWorldHalf, kWorldHalf);
  broadphase = std::make_unique<GridBroadphase>(-half, half, kCell);
  solver = std::make_unique<btSequentialImpulseConstraintSolver>();
  world = std::make_unique<btSoftRigidDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
  world->setGravity(Bt(gravity));
  // Fixed shapes that did not move keep their boxes; the ones that did
  // are refreshed as they are synced.
  world->setForceUpdateAllAabbs(false);
  btSoftBodyWorldInfo& info = world->getWorldInfo();
  info.m_gravity = Bt(gravity);
  info.air_density = 1.2f;
  info.water_density = 0;
  info.m_broadphase = broadphase.get();
  info.m_dispatcher = dispatcher.get();
  info.m_sparsesdf.Initialize();
}

bool PhysicsWorldImpl::Full(const Component& who) {
  if (world->getNumCollisionObjects() + 2 < static_cast<int>(kMaxProxies)) return false;
  if (!reportedFull) Log::Error(who.transform()->Path() + ":" + who.TypeName() + ": more than " +
                                std::to_string(kMaxProxies) + " physics shapes; this one and later ones are left out");
  reportedFull = true;
  return true;
}

void PhysicsWorldImpl::Sync() {
  interpolating = 0;
  for (auto& b : bodies) {
    SyncBody(*b);
    if (b->rb->interpolation != RigidbodyInterpolation::None && !b->kinematic) ++interpolating;
  }
  // Each collider is four blocks of its own (proxy, component, transform,
  // Bullet object) and a crowd of fish outgrows the cache: fetch them a few
  // colliders ahead, each block once the one pointing at it has come.
  const size_t n = colliders.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) Prefetch(colliders[i + 8].get(), 128);
    if (i + 4 < n) {
      const ColliderProxy& p = *colliders[i + 4];
      Prefetch(p.c, 128);
      if (p.object) Prefetch(&p.object->getWorldTransform());
    }
    if (i + 2 < n) Prefetch(colliders[i + 2]->c->transform(), sizeof(Transform));
    SyncCollider(*colliders[i]);
  }
  for (auto& b : bodies)
    if (b->shapeDirty) RebuildShape(*b);
  for (auto& r : ropes) SyncRope(*r);
}

ColliderProxy* PhysicsWorldImpl::ProxyOf(const btCollisionObject* o, int index) const {
  switch (o->getUserIndex()) {
    case kColliderObject: return static_cast<ColliderProxy*>(o->getUserPointer());
    case kBodyObject: {
      auto* b = static_cast<BodyProxy*>(o->getUserPointer());
      return index >= 0 && static_cast<size_t>(index) < b->children.size() ? b->children[static_cast<size_t>(index)]
                                                                            : nullptr;
    }
    default: return nullptr;
  }
}

void PhysicsWorldImpl::Collect() {
  found.clear();
  int n = dispatcher->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kTouch) continue;
      ColliderProxy* a = ProxyOf(m->getBody0(), pt.m_index0);
      ColliderProxy* b = ProxyOf(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b || (!a->trigger && !b->trigger)) continue;
      if (a->body && a->body == b->body) continue;  // parts of one body
      // Marked for destruction: hears what it already had, starts nothing new.
      if (a->c->IsDestroyed() || b->c->IsDestroyed()) continue;
      if (b->id < a->id) std::swap(a, b);
      found.push_back({{a->id, b->id}, a->c, b->c});
    }
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.ids < y.ids; });
  found.erase(std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.ids == y.ids; }),
              found.end());
  // The pairs that began, in the order of their ids. Their colliders come
  // with the contacts: finding them by id walked every collider, each step
  // a fish met the net.
  scratch.clear();
  lastBegan = 0;
  auto before = overlaps.begin();
  for (const Found& f : found) {
    while (before != overlaps.end() && *before < f.ids) ++before;
    if (before == overlaps.end() || f.ids < *before) {
      pending.push_back({f.a, f.b});
      ++lastBegan;
    }
    scratch.push_back(f.ids);
  }
  std::swap(overlaps, scratch);
}

void PhysicsWorldImpl::Step() {
  if (bodies.empty() && colliders.empty() && ropes.empty()) {
    overlaps.clear();
    lastBegan = 0;
    return;
  }
  EnsureWorld();
  Sync();
  world->stepSimulation(kDt, 0, kDt);
  for (auto& r : ropes) Tether(*r);
  for (auto& b : bodies) WriteBack(*b);
  for (auto& r : ropes) AfterStepRope(*r);
  Collect();
}

void PhysicsWorldImpl::Deliver(Collider* receiver, Collider* other) {
  GameObject* go = receiver->gameObject();
  std::vector<GameObject*> targets{go};
  if (ColliderProxy* p = receiver->proxy_; p && p->body) {
    GameObject* bo = p->body->rb->gameObject();
    if (bo != go) targets.push_back(bo);
  }
  for (GameObject* t : targets) {
    std::vector<Component*> snapshot;
    for (auto& c : t->components()) snapshot.push_back(c.get());
    for (Component* c : snapshot) {
      if (!t->activeInHierarchy()) break;
      c->OnTrigger(*other);
    }
  }
}

void PhysicsWorldImpl::Dispatch() {
  std::vector<Contact> list;
  std::swap(list, pending);
  for (auto& c : list) {
    Collider* a = c.a.get();
    Collider* b = c.b.get();
    if (!a || !b) continue;
    Deliver(a, b);
    Deliver(b, a);
  }
}

float PhysicsWorldImpl::Alpha() const {
  if (!Engine::Exists()) return 0;
  return std::clamp(static_cast<float>(Engine::Get().physicsAccumulator() / kDt), 0.0f, 1.0f);
}

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnPhase(Phase p) {
  if (p == Phase::PhysicsStep) impl_->Step();
  else if (p == Phase::TriggerContacts) impl_->Dispatch();
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(Vec3 g) {
  impl_->gravity = g;
  if (impl_->world) {
    impl_->world->setGravity(Bt(g));
    impl_->world->getWorldInfo().m_gravity = Bt(g);
  }
}

void PhysicsWorld::Add(Rigidbody* b) {
  if (b->proxy_) return;
  auto p = std::make_unique<BodyProxy>();
  p->rb = b;
  p->at = b->transform();
  p->index = impl_->bodies.size();
  b->proxy_ = p.get();
  impl_->bodyAt[b->transform()] = p.get();
  impl_->bodies.push_back(std::move(p));
  impl_->EnsureWorld();
  impl_->CreateBody(*b->proxy_);
}

void PhysicsWorld::Remove(Rigidbody* b) {
  BodyProxy* p = b->proxy_;
  if (!p) return;
  auto& I = *impl_;
  for (auto& r : I.ropes)
    if (r->body == p) I.Untie(*r);
  // Its colliders become fixed shapes (or join a body above) at the next sync.
  for (auto& c : I.colliders)
    if (c->body == p) {
      if (c->object) {
        I.world->removeCollisionObject(c->object.get());
        c->object.reset();
      }
      c->child = false;
      c->body = nullptr;
      c->built = false;
    }
  p->children.clear();
  I.RemoveFromWorld(*p);
  I.bodyAt.erase(b->transform());
  size_t i = p->index;
  std::swap(I.bodies[i], I.bodies.back());
  I.bodies[i]->index = i;
  I.bodies.pop_back();
  b->proxy_ = nullptr;
}

void PhysicsWorld::Add(Collider* c) {
  if (c->proxy_) return;
  auto p = std::make_unique<ColliderProxy>();
  p->c = c;
  p->kind = PhysicsWorldImpl::KindOf(*c);
  p->id = impl_->nextId++;
  p->index = impl_->colliders.size();
  c->proxy_ = p.get();
  impl_->colliders.push_back(std::move(p));
  impl_->EnsureWorld();
}

void PhysicsWorld::Remove(Collider* c) {
  ColliderProxy* p = c->proxy_;
  if (!p) return;
  auto& I = *impl_;
  I.TearDown(*p);
  size_t i = p->index;
  std::swap(I.colliders[i], I.colliders.back());
  I.colliders[i]->index = i;
  I.colliders.pop_back();
  c->proxy_ = nullptr;
}

void PhysicsWorld::Add(RopeAttachment* r) {
  if (r->proxy_) return;
  auto p = std::make_unique<RopeProxy>();
  p->r = r;
  p->index = impl_->ropes.size();
  r->proxy_ = p.get();
  r->tieCount_ = 0;
  impl_->ropes.push_back(std::move(p));
  impl_->EnsureWorld();
}

void PhysicsWorld::Remove(RopeAttachment* r) {
  RopeProxy* p = r->proxy_;
  if (!p) return;
  auto& I = *impl_;
  I.Untie(*p);
  size_t i = p->index;
  std::swap(I.ropes[i], I.ropes.back());
  I.ropes[i]->index = i;
  I.ropes.pop_back();
  r->proxy_ = nullptr;
}

void PhysicsWorld::Retie(RopeAttachment* r) {
  RopeProxy* p = r->proxy_;
  if (!p) return;
  BodyProxy* b = impl_->RopeBody(*r);
  Transform* t = r->target.get();
  if (b && t) impl_->Tie(*p, *b, t, 0);
  else impl_->Untie(*p);
}

glm::mat4 PhysicsWorld::RenderMatrix(const Transform* t) const {
  const auto& I = *impl_;
  if (I.interpolating == 0 || I.bodyAt.empty()) return t->localToWorld();
  for (const Transform* a = t; a; a = a->parent()) {
    auto it = I.bodyAt.find(a);
    if (it == I.bodyAt.end()) continue;
    const BodyProxy& b = *it->second;
    if (b.rb->interpolation == RigidbodyInterpolation::None) break;
    Transform* bt = b.rb->transform();
    Pose draw = I.RenderPose(b);
    Mat4 shift = TRS(draw.p, draw.q, Vec3(1)) * glm::inverse(TRS(bt->position(), bt->rotation(), Vec3(1)));
    return shift * t->localToWorld();
  }
  return t->localToWorld();
}

float PhysicsWorld::interpolationFactor() const { return impl_->Alpha(); }

PhysicsWorld::Stats PhysicsWorld::stats() const {
  Stats s;
  s.bodies = impl_->bodies.size();
  s.colliders = impl_->colliders.size();
  s.ropes = impl_->ropes.size();
  s.broadphasePairs = impl_->broadphase ? static_cast<size_t>(impl_->broadphase->getOverlappingPairCache()->getNumOverlappingPairs()) : 0;
  s.overlaps = impl_->overlaps.size();
  s.contactsLastStep = impl_->lastBegan;
  return s;
}

}  // namespace trawl
