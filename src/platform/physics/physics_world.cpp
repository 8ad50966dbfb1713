#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <vector>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rope_attachment.h"

namespace trawl {

namespace {

constexpr float kDt = Engine::kFixedDeltaTime;
// A contact point counts as an overlap once the shapes touch; Bullet keeps
// points a little apart for warm starting, and those do not.
constexpr float kTouch = 1e-3f;
// Pose changes smaller than this are float noise from reading transforms
// back through their parents, not moves.
constexpr float kSamePosition = 1e-5f;
constexpr float kSameRotation = 1e-6f;

struct Pose {
  Vec3 p{0};
  Quat q{1, 0, 0, 0};
};

// The broadphase's box and size. Shapes outside the box still collide, only
// slower; past the count new shapes stay out of the world (with an error).
constexpr float kWorldHalf = 10000;
constexpr unsigned kMaxProxies = 16384;  // a stage holds a few hundred; the bench 10 000 fish
// Contact manifolds and collision algorithms kept ready (see EnsureWorld).
constexpr int kPoolSize = 256;

enum UserKind { kNone = 0, kColliderObject = 1, kBodyObject = 2 };

btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
btTransform Bt(const Pose& p) { return btTransform(Bt(p.q), Bt(p.p)); }
Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat Gl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
Pose Gl(const btTransform& t) { return {Gl(t.getOrigin()), Gl(t.getRotation())}; }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quat q) { return Finite(Vec3(q.x, q.y, q.z)) && std::isfinite(q.w); }

bool SamePose(const Pose& a, const Pose& b) {
  if (glm::length(a.p - b.p) > kSamePosition * std::max(1.0f, glm::length(a.p))) return false;
  return 1.0f - std::abs(glm::dot(a.q, b.q)) <= kSameRotation;
}

bool SameTransform(const btTransform& a, const btTransform& b) { return SamePose(Gl(a), Gl(b)); }

// Per-step factor 1 / (1 + drag dt) written as Bullet's damping d, which
// scales velocity by (1 - d)^dt.
float DampingOf(float drag) {
  if (!(drag > 0)) return 0;
  double f = 1.0 / (1.0 + static_cast<double>(drag) * kDt);
  return static_cast<float>(std::clamp(1.0 - std::pow(f, 1.0 / kDt), 0.0, 1.0));
}

Vec3 LinearFactor(int c) {
  using namespace RigidbodyConstraints;
  return {c & FreezePositionX ? 0.0f : 1.0f, c & FreezePositionY ? 0.0f : 1.0f, c & FreezePositionZ ? 0.0f : 1.0f};
}
Vec3 AngularFactor(int c) {
  using namespace RigidbodyConstraints;
  return {c & FreezeRotationX ? 0.0f : 1.0f, c & FreezeRotationY ? 0.0f : 1.0f, c & FreezeRotationZ ? 0.0f : 1.0f};
}

float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

// ---------------------------------------------------------------- proxies

struct ShapeKey {
  int kind = -1;  // 0 box, 1 sphere, 2 capsule
  Vec3 dims{0};   // box half extents; sphere (r); capsule (r, cylinder length, axis)
  bool operator==(const ShapeKey& o) const {
    return kind == o.kind && glm::length(dims - o.dims) <= 1e-6f * std::max(1.0f, MaxAbs(dims));
  }
};

struct ColliderProxy {
  Collider* c = nullptr;
  uint64_t id = 0;
  size_t index = 0;             // in the world's list
  BodyProxy* body = nullptr;    // the Rigidbody it moves with
  bool child = false;           // one of the shapes of that body's compound
  bool built = false;
  bool trigger = false;
  int group = 0, mask = 0;
  ShapeKey key;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // when not a child
  btTransform placed;  // last pose handed to Bullet: world, or relative to the body for a child
  Pose pose;           // the shape's world pose as of the last sync
  int kind = -1;       // 0 box, 1 sphere, 2 capsule
};

struct BodyProxy {
  Rigidbody* rb = nullptr;
  const Transform* at = nullptr;  // its object's transform
  size_t index = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderProxy*> children;  // in compound order
  bool shapeDirty = true;
  bool inWorld = false;
  int group = 0, mask = 0;
  // Settings as last applied.
  float mass = -1, drag = -1, angularDrag = -1;
  bool useGravity = false, kinematic = false;
  int constraints = -1;
  Vec3 gravity{0};
  // Poses: the transform's as of the last sync or write, the one before the
  // step (frozen axes keep it), and the two last steps for drawing between them.
  Pose written, start, prev, curr;
};

struct RopeProxy {
  RopeAttachment* r = nullptr;
  size_t index = 0;
  btSoftBody* soft = nullptr;  // owned; the world only borrows it
  std::unique_ptr<btRigidBody> anchor;
  bool anchorInWorld = false;
  BodyProxy* body = nullptr;
  Transform* tiedTo = nullptr;
  int segments = 0;
  float rest = 0;  // whole rest length
  btVector3 towSpeed{0, 0, 0};  // of whatever carries the target, this step
};

struct PhysicsWorldImpl {
  std::unique_ptr<btSoftBodyRigidBodyCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btBroadphaseInterface> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btSoftRigidDynamicsWorld> world;
  btEmptyShape emptyShape;
  btSphereShape pointShape{0.05f};
  Vec3 gravity{0, -9.81f, 0};

  std::vector<std::unique_ptr<BodyProxy>> bodies;
  std::vector<std::unique_ptr<ColliderProxy>> colliders;
  std::vector<std::unique_ptr<RopeProxy>> ropes;
  std::unordered_map<const Transform*, BodyProxy*> bodyAt;
  uint64_t nextId = 1;
  size_t interpolating = 0;
  bool reportedFull = false;

  using Pair = std::pair<uint64_t, uint64_t>;
  std::vector<Pair> overlaps;  // sorted; overlapping after the last step
  struct Contact {
    Ref<Collider> a, b;
  };
  std::vector<Contact> pending;
  size_t lastBegan = 0;
  std::vector<Pair> scratch;

  ~PhysicsWorldImpl() {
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

  void EnsureWorld() {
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
    // Sweep and prune: fish move a little each step, so their ends swap
    // with few neighbours, and a filtered pair is dropped at the swap. The
    // tree broadphase re-collides every moved leaf with its neighbours each
    // step, filtered or not, at twice the cost for a shoal (bench/physics_bench).
    btVector3 half(kWorldHalf, kWorldHalf, kWorldHalf);
    broadphase = std::make_unique<bt32BitAxisSweep3>(-half, half, kMaxProxies, nullptr, true);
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

  // ---------------------------------------------------------- bodies

  BodyProxy* BodyAbove(const Transform* t) const {
    for (; t; t = t->parent())
      if (BodyProxy* b = BodyAt(t)) return b;
    return nullptr;
  }

  bool Full(const Component& who) {
    if (world->getNumCollisionObjects() + 2 < static_cast<int>(kMaxProxies)) return false;
    if (!reportedFull) Log::Error(who.transform()->Path() + ":" + who.TypeName() + ": more than " +
                                  std::to_string(kMaxProxies) + " physics shapes; this one and later ones are left out");
    reportedFull = true;
    return true;
  }

  void AddToWorld(BodyProxy& b) {
    if (b.inWorld || Full(*b.rb)) return;
    world->addRigidBody(b.body.get(), b.group, b.mask);
    b.inWorld = true;
  }
  void RemoveFromWorld(BodyProxy& b) {
    if (!b.inWorld) return;
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
  }

  btVector3 InertiaOf(BodyProxy& b, float mass) {
    btVector3 inertia(0, 0, 0);
    if (b.compound && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball half a unit across
    return inertia;
  }

  void ApplyMass(BodyProxy& b) {
    btRigidBody* rb = b.body.get();
    int flags = rb->getCollisionFlags();
    if (b.kinematic) {
      rb->setMassProps(0, btVector3(0, 0, 0));  // which marks it static, too
      rb->setCollisionFlags((flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
      rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setMassProps(b.mass, InertiaOf(b, b.mass));
    }
    rb->updateInertiaTensor();
  }

  void ApplyConstraints(BodyProxy& b) {
    btRigidBody* rb = b.body.get();
    Vec3 lf = LinearFactor(b.constraints), af = AngularFactor(b.constraints);
    rb->setLinearFactor(Bt(lf));
    rb->setAngularFactor(Bt(af));
    rb->setLinearVelocity(rb->getLinearVelocity() * Bt(lf));
    rb->setAngularVelocity(rb->getAngularVelocity() * Bt(af));
    b.rb->velocity_ *= lf;
    b.rb->angularVelocity_ *= af;
  }

  // Picks up changes of the Rigidbody's plain fields.
  void ApplySettings(BodyProxy& b) {
    Rigidbody& r = *b.rb;
    float mass = std::max(r.mass, 1e-4f);
    bool massChanged = mass != b.mass || r.isKinematic != b.kinematic;
    bool kinematicChanged = r.isKinematic != b.kinematic;
    if (massChanged) {
      bool was = b.inWorld;
      // Bullet sorts bodies into its lists when they are added.
      if (kinematicChanged) RemoveFromWorld(b);
      b.mass = mass;
      b.kinematic = r.isKinematic;
      ApplyMass(b);
      if (kinematicChanged && was) AddToWorld(b);
    }
    if (r.drag != b.drag || r.angularDrag != b.angularDrag) {
      b.drag = r.drag;
      b.angularDrag = r.angularDrag;
      b.body->setDamping(DampingOf(r.drag), DampingOf(r.angularDrag));
    }
    Vec3 g = r.useGravity ? gravity : Vec3(0);
    if (g != b.gravity || massChanged) {
      b.gravity = g;
      b.body->setGravity(Bt(g));
    }
    if (r.constraints != b.constraints) {
      b.constraints = r.constraints;
      ApplyConstraints(b);
    }
  }

  void CreateBody(BodyProxy& b) {
    Transform* t = b.rb->transform();
    Pose now{t->position(), t->rotation()};
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &emptyShape, btVector3(0.1f, 0.1f, 0.1f));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Few bodies, and the game expects a body at rest to wake the moment it is pushed.
    b.body->setActivationState(DISABLE_DEACTIVATION);
    b.body->setCenterOfMassTransform(Bt(now));
    b.written = b.start = b.prev = b.curr = now;
    ApplySettings(b);
    b.body->setLinearVelocity(Bt(b.rb->velocity_));
    b.body->setAngularVelocity(Bt(b.rb->angularVelocity_));
    b.shapeDirty = true;
  }

  void RebuildShape(BodyProxy& b) {
    b.shapeDirty = false;
    bool was = b.inWorld;
    RemoveFromWorld(b);
    std::unique_ptr<btCompoundShape> old = std::move(b.compound);
    int group = 0, mask = 0;
    if (!b.children.empty()) {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
      for (ColliderProxy* c : b.children) {
        b.compound->addChildShape(c->placed, c->shape.get());
        group |= c->group;
        mask |= c->mask;
      }
      b.body->setCollisionShape(b.compound.get());
    } else {
      b.body->setCollisionShape(&emptyShape);
    }
    b.group = group;
    b.mask = mask;
    ApplyMass(b);
    (void)was;
    AddToWorld(b);
  }

  void SyncBody(BodyProxy& b) {
    if (!b.body) CreateBody(b);
    ApplySettings(b);
    Transform* t = b.rb->transform();
    Pose now{t->position(), t->rotation()};
    if (b.kinematic) {
      // Bullet takes the move as the body's velocity for whatever it pushes.
      b.body->setWorldTransform(Bt(now));
      b.written = b.prev = b.curr = now;
    } else if (!SamePose(now, b.written)) {
      b.body->setCenterOfMassTransform(Bt(now));
      b.written = b.prev = b.curr = now;
    }
    b.start = now;
  }

  // ---------------------------------------------------------- colliders

  static int KindOf(const Collider& c) {
    if (dynamic_cast<const BoxCollider*>(&c)) return 0;
    if (dynamic_cast<const SphereCollider*>(&c)) return 1;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return 2;
    return -1;
  }

  static ShapeKey KeyOf(const ColliderProxy& p, Vec3 scale) {
    ShapeKey k;
    k.kind = p.kind;
    switch (p.kind) {
      case 0: k.dims = glm::abs(static_cast<const BoxCollider*>(p.c)->size * scale) * 0.5f; break;
      case 1: k.dims = Vec3(std::abs(static_cast<const SphereCollider*>(p.c)->radius) * MaxAbs(scale), 0, 0); break;
      case 2: {
        auto* cap = static_cast<const CapsuleCollider*>(p.c);
        int axis = std::clamp(cap->direction, 0, 2);
        Vec3 a = glm::abs(scale);
        float side = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
        float r = std::abs(cap->radius) * side;
        float h = std::abs(cap->height) * a[axis];
        k.dims = Vec3(r, std::max(0.0f, h - 2 * r), static_cast<float>(axis));
        break;
      }
      default: break;
    }
    return k;
  }

  static std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k) {
    // Bullet cannot handle shapes of no size; a speck stands in for them.
    constexpr float kMin = 1e-3f;
    switch (k.kind) {
      case 0: {
        Vec3 h = glm::max(k.dims, Vec3(kMin));
        auto box = std::make_unique<btBoxShape>(Bt(h));
        // The margin sits inside the box; keep it from eating thin ones.
        box->setMargin(std::min(0.04f, 0.25f * std::min({h.x, h.y, h.z})));
        return box;
      }
      case 1: return std::make_unique<btSphereShape>(std::max(k.dims.x, kMin));
      case 2: {
        float r = std::max(k.dims.x, kMin), h = k.dims.y;
        int axis = static_cast<int>(k.dims.z);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
      }
      default: return std::make_unique<btSphereShape>(kMin);
    }
  }

  // Takes the collider out of Bullet (its shape stays).
  void TearDown(ColliderProxy& c) {
    if (c.object) {
      world->removeCollisionObject(c.object.get());
      c.object.reset();
    }
    if (c.child && c.body) {
      auto& v = c.body->children;
      v.erase(std::find(v.begin(), v.end(), &c));
      // The compound must let go of the shape before anyone replaces it.
      RebuildShape(*c.body);
    }
    c.child = false;
    c.body = nullptr;
    c.built = false;
  }

  void Build(ColliderProxy& c, BodyProxy* owner, const ShapeKey& key, const btTransform& world_, const btTransform& rel) {
    TearDown(c);
    if (!c.shape || !(key == c.key)) {
      c.shape = MakeShape(key);
      c.key = key;
    }
    c.trigger = c.c->isTrigger;
    c.group = c.c->collisionGroup;
    c.mask = c.c->collisionMask;
    c.body = owner;
    c.built = true;
    if (owner && !c.trigger) {
      c.child = true;
      c.placed = rel;
      owner->children.push_back(&c);
      owner->shapeDirty = true;
      return;
    }
    if (Full(*c.c)) return;
    c.object = std::make_unique<btCollisionObject>();
    c.object->setCollisionShape(c.shape.get());
    c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Always awake: a pair of fixed shapes is only tested while one of them is.
    c.object->setActivationState(DISABLE_DEACTIVATION);
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kColliderObject);
    c.object->setWorldTransform(world_);
    c.placed = world_;
    if (owner) c.object->setIgnoreCollisionCheck(owner->body.get(), true);
    world->addCollisionObject(c.object.get(), c.group, c.mask);
  }

  BodyProxy* BodyAt(const Transform* t) const {
    // A stage has a handful of bodies and hundreds of colliders asking.
    if (bodies.size() <= 8) {
      for (auto& b : bodies)
        if (b->at == t) return b.get();
      return nullptr;
    }
    auto it = bodyAt.find(t);
    return it == bodyAt.end() ? nullptr : it->second;
  }

  void SyncCollider(ColliderProxy& c) {
    Collider& col = *c.c;
    Transform* t = col.transform();
    // One walk up the parents for the world pose, the scale and the owner.
    Vec3 pos = t->LocalTranslation();
    Quat rot = t->localRotation;
    Vec3 scale = t->localScale;
    bool anyBody = !bodies.empty();
    BodyProxy* owner = anyBody ? BodyAt(t) : nullptr;
    for (const Transform* p = t->parent(); p; p = p->parent()) {
      pos = p->LocalTranslation() + p->localRotation * (p->localScale * pos);
      rot = p->localRotation * rot;
      scale *= p->localScale;
      if (!owner && anyBody) owner = BodyAt(p);
    }
    if (owner && !owner->body) owner = nullptr;
    Pose shapePose{pos + rot * (col.center * scale), rot};

    ShapeKey key = KeyOf(c, scale);
    bool rebuild = !c.built || owner != c.body || col.isTrigger != c.trigger || !(key == c.key) ||
                   col.collisionGroup != c.group || col.collisionMask != c.mask;
    if (rebuild) {
      btTransform w = Bt(shapePose);
      btTransform rel = owner && !col.isTrigger ? Bt(owner->start).inverseTimes(w) : w;
      Build(c, owner, key, w, rel);
      c.pose = shapePose;
      return;
    }
    if (c.child) {
      // Children are placed relative to their body, which moves every step.
      btTransform rel = Bt(owner->start).inverseTimes(Bt(shapePose));
      if (!SameTransform(rel, c.placed)) {
        c.placed = rel;
        if (!owner->shapeDirty) {
          auto& v = owner->children;
          int i = static_cast<int>(std::find(v.begin(), v.end(), &c) - v.begin());
          owner->compound->updateChildTransform(i, rel, true);
        }
      }
    } else if (!c.object) {
      return;  // left out: the world is full
    } else if (!SamePose(shapePose, c.pose)) {
      c.pose = shapePose;
      c.placed = Bt(shapePose);
      c.object->setWorldTransform(c.placed);
      c.object->forceActivationState(ACTIVE_TAG);
    } else if (c.object->getActivationState() != ISLAND_SLEEPING) {
      // Still: Bullet skips its box and every test against other still
      // shapes, and a pair of them overlaps now exactly as it did.
      c.object->forceActivationState(ISLAND_SLEEPING);
    }
  }

  // ---------------------------------------------------------- ropes

  BodyProxy* RopeBody(const RopeAttachment& r) const {
    Rigidbody* rb = r.body ? r.body.get() : r.GetComponent<Rigidbody>();
    return rb && rb->proxy_ && rb->proxy_->body ? rb->proxy_ : nullptr;
  }

  void Untie(RopeProxy& p, bool keepPoints = false) {
    if (p.soft) {
      world->removeSoftBody(p.soft);
      delete p.soft;
      p.soft = nullptr;
    }
    if (p.anchorInWorld) {
      world->removeRigidBody(p.anchor.get());
      p.anchorInWorld = false;
    }
    p.body = nullptr;
    p.tiedTo = nullptr;
    if (!keepPoints) {
      p.r->points_.clear();
      p.r->previous_.clear();
    }
  }

  static Vec3 BodyAnchorWorld(const RopeAttachment& r, const BodyProxy& b) {
    Transform* t = b.rb->transform();
    return Gl(b.body->getWorldTransform() * Bt(r.bodyAnchor * t->lossyScale()));
  }

  void Tie(RopeProxy& p, BodyProxy& b, Transform* target, float rest) {
    Untie(p);
    RopeAttachment& r = *p.r;
    Vec3 from = target->position();
    Vec3 to = BodyAnchorWorld(r, b);
    int segments = std::clamp(r.segments, 1, 64);
    float dist = glm::length(to - from);
    if (rest <= 0) rest = r.length > 0 ? r.length : dist;
    // Laid out straight; a rope longer than the gap starts slack, a shorter
    // one pulls the body in over the first steps.
    Vec3 end = dist > 1e-3f ? to : from + Vec3(0, 0, -std::max(rest, 1e-2f));
    btSoftBody* soft = btSoftBodyHelpers::CreateRope(world->getWorldInfo(), Bt(from), Bt(end), segments - 1, 0);
    soft->setTotalMass(std::max(r.mass, 1e-3f));
    soft->m_materials[0]->m_kLST = 1;
    // Bullet would measure the rest lengths off the nodes at the first step;
    // settle its constants now and give every link its share of the length.
    soft->updateConstants();
    soft->m_bUpdateRtCst = false;
    for (int i = 0; i < soft->m_links.size(); ++i) {
      soft->m_links[i].m_rl = rest / static_cast<float>(segments);
      soft->m_links[i].m_c1 = soft->m_links[i].m_rl * soft->m_links[i].m_rl;
    }
    // More passes stiffen the links but crack the net like a whip on hard
    // turns; eight hold the length about as well and tow it calmly.
    soft->m_cfg.piterations = 8;
    soft->m_cfg.kDP = 0.01f;
    // Bullet's anchor solve mixes velocity and position; at full hardness it
    // overshoots by the whole error and an even number of passes undoes itself.
    soft->m_cfg.kAHR = 0.7f;
    soft->setActivationState(DISABLE_DEACTIVATION);

    if (!p.anchor) {
      btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &pointShape);
      p.anchor = std::make_unique<btRigidBody>(info);
      p.anchor->setCollisionFlags((p.anchor->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                  btCollisionObject::CF_KINEMATIC_OBJECT);
      p.anchor->setActivationState(DISABLE_DEACTIVATION);
    }
    // Placed, not moved there: Bullet reads a kinematic body's velocity off
    // the step from its previous pose, and a jump would whip the rope.
    btTransform at(btQuaternion::getIdentity(), Bt(from));
    p.anchor->setWorldTransform(at);
    p.anchor->setInterpolationWorldTransform(at);
    p.anchor->setLinearVelocity(btVector3(0, 0, 0));
    p.anchor->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    world->addRigidBody(p.anchor.get(), 0, 0);
    p.anchorInWorld = true;

    int last = soft->m_nodes.size() - 1;
    soft->appendAnchor(0, p.anchor.get(), btVector3(0, 0, 0), true);
    soft->appendAnchor(last, b.body.get(), Bt(r.bodyAnchor * b.rb->transform()->lossyScale()), true);
    world->addSoftBody(soft, 0, 0);  // the rope touches nothing

    p.soft = soft;
    p.body = &b;
    p.tiedTo = target;
    p.segments = segments;
    p.rest = rest;
    ++r.tieCount_;
    ReadRope(p);
    r.previous_ = r.points_;
  }

  void ReadRope(RopeProxy& p) {
    auto& pts = p.r->points_;
    pts.resize(static_cast<size_t>(p.soft->m_nodes.size()));
    for (int i = 0; i < p.soft->m_nodes.size(); ++i) pts[static_cast<size_t>(i)] = Gl(p.soft->m_nodes[i].m_x);
  }

  void SyncRope(RopeProxy& p) {
    RopeAttachment& r = *p.r;
    BodyProxy* b = RopeBody(r);
    Transform* target = r.target.get();
    if (!b || !target) {
      if (p.soft) Untie(p);
      return;
    }
    if (!p.soft || p.body != b || p.tiedTo != target || p.segments != std::clamp(r.segments, 1, 64))
      Tie(p, *b, target, 0);
    // The anchor goes where the target will be at the end of this step, so
    // the rope keeps up with a boat that Bullet moves during it.
    Vec3 at = target->position();
    p.towSpeed = btVector3(0, 0, 0);
    if (BodyProxy* carrier = BodyAbove(target); carrier && carrier->body && !carrier->kinematic) {
      btVector3 rel = Bt(at) - carrier->body->getCenterOfMassPosition();
      at += Gl(carrier->body->getVelocityInLocalPoint(rel)) * kDt;
      p.towSpeed = carrier->body->getLinearVelocity();
    } else {
      p.towSpeed = (Bt(at) - p.anchor->getWorldTransform().getOrigin()) / kDt;
    }
    p.anchor->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at)));
  }

  // Soft links alone let a heavy net swing far out on a hard turn (the
  // nodes weigh little next to it). Like a real rope, this one does not
  // stretch: past its length plus a little slack the net and the nodes are
  // pulled back onto it and lose their speed away from the anchor. That
  // speed is the boat's own, not its stern's: a boat turning hard swings its
  // stern fast, and a rope that passed the swing on would crack the net
  // like a whip.
  void Tether(RopeProxy& p) {
    if (!p.soft) return;
    constexpr float kSlack = 1.05f;
    btVector3 from = p.anchor->getWorldTransform().getOrigin();
    btRigidBody* body = p.body->body.get();
    if (!p.body->kinematic) {
      btVector3 end = body->getWorldTransform() * Bt(p.r->bodyAnchor * p.body->rb->transform()->lossyScale());
      btVector3 d = end - from;
      float len = d.length(), limit = p.rest * kSlack;
      if (len > limit && len > 1e-6f) {
        btVector3 dir = d / len;
        btTransform t = body->getWorldTransform();
        t.setOrigin(t.getOrigin() - dir * (len - limit) * body->getLinearFactor());
        body->setWorldTransform(t);
        btVector3 v = body->getLinearVelocity();
        float out = (v - p.towSpeed).dot(dir);
        if (out > 0) body->setLinearVelocity(v - dir * out * body->getLinearFactor());
      }
    }
    auto& nodes = p.soft->m_nodes;
    float seg = p.rest / static_cast<float>(p.segments) * kSlack;
    btVector3 head = nodes[0].m_x;
    for (int i = 1; i + 1 < nodes.size(); ++i) {
      btVector3 d = nodes[i].m_x - head;
      float len = d.length(), limit = seg * static_cast<float>(i);
      if (len <= limit || len < 1e-6f) continue;
      btVector3 dir = d / len;
      nodes[i].m_x -= dir * (len - limit);
      float out = (nodes[i].m_v - p.towSpeed).dot(dir);
      if (out > 0) nodes[i].m_v -= dir * out;
    }
  }

  void AfterStepRope(RopeProxy& p) {
    if (!p.soft) return;
    RopeAttachment& r = *p.r;
    r.previous_ = r.points_;
    ReadRope(p);
    float len = 0;
    bool finite = true;
    for (size_t i = 0; i < r.points_.size(); ++i) {
      finite = finite && Finite(r.points_[i]);
      if (i) len += glm::length(r.points_[i] - r.points_[i - 1]);
    }
    // A rope pulled far past its length (the game teleported one end) or
    // gone to NaN is tied afresh instead of flinging the body across the map.
    if (finite && len <= p.rest * 2 + 10) return;
    BodyProxy& b = *p.body;
    Vec3 from = p.tiedTo->position();
    Vec3 at = Gl(b.body->getWorldTransform().getOrigin());
    Vec3 dir = Finite(at) && glm::length(at - from) > 1e-3f ? glm::normalize(at - from) : -p.tiedTo->forward();
    Log::Warning(r.transform()->Path() + ":RopeAttachment: the rope broke loose; tied again");
    Pose placed{from + dir * p.rest, Finite(b.curr.q) ? b.curr.q : Quat(1, 0, 0, 0)};
    b.body->setCenterOfMassTransform(Bt(placed));
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    Transform* t = b.rb->transform();
    t->SetPosition(placed.p);
    t->SetRotation(placed.q);
    b.written = b.prev = b.curr = {t->position(), t->rotation()};
    b.rb->velocity_ = b.rb->angularVelocity_ = Vec3(0);
    Tie(p, b, p.tiedTo, p.rest);
  }

  // ---------------------------------------------------------- the step

  void Sync() {
    interpolating = 0;
    for (auto& b : bodies) {
      SyncBody(*b);
      if (b->rb->interpolation != RigidbodyInterpolation::None && !b->kinematic) ++interpolating;
    }
    for (auto& c : colliders) SyncCollider(*c);
    for (auto& b : bodies)
      if (b->shapeDirty) RebuildShape(*b);
    for (auto& r : ropes) SyncRope(*r);
  }

  void WriteBack(BodyProxy& b) {
    Rigidbody& r = *b.rb;
    if (b.kinematic) {
      r.velocity_ = Gl(b.body->getLinearVelocity());
      r.angularVelocity_ = Gl(b.body->getAngularVelocity());
      return;
    }
    Pose p = Gl(b.body->getWorldTransform());
    Vec3 v = Gl(b.body->getLinearVelocity()), w = Gl(b.body->getAngularVelocity());
    bool fix = false;
    if (!Finite(p.p) || !Finite(p.q) || !Finite(v) || !Finite(w)) {
      Log::Warning(r.transform()->Path() + ":Rigidbody: the body's motion blew up; stopped it where it was");
      p = b.start;
      v = w = Vec3(0);
      fix = true;
    }
    // Bullet's factors stop the solver; the exact start values stop drift.
    using namespace RigidbodyConstraints;
    for (int i = 0; i < 3; ++i)
      if (b.constraints & (FreezePositionX << i) && p.p[i] != b.start.p[i]) {
        p.p[i] = b.start.p[i];
        fix = true;
      }
    if ((b.constraints & FreezeRotation) == FreezeRotation && p.q != b.start.q) {
      p.q = b.start.q;
      fix = true;
    }
    if (fix) {
      b.body->setCenterOfMassTransform(Bt(p));
      b.body->setLinearVelocity(Bt(v * LinearFactor(b.constraints)));
      b.body->setAngularVelocity(Bt(w * AngularFactor(b.constraints)));
    }
    Transform* t = r.transform();
    t->SetPosition(p.p);
    t->SetRotation(p.q);
    b.written = {t->position(), t->rotation()};
    b.prev = b.curr;
    b.curr = b.written;
    r.velocity_ = Gl(b.body->getLinearVelocity());
    r.angularVelocity_ = Gl(b.body->getAngularVelocity());
  }

  ColliderProxy* ProxyOf(const btCollisionObject* o, int index) const {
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

  void Collect() {
    scratch.clear();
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
        scratch.emplace_back(std::min(a->id, b->id), std::max(a->id, b->id));
      }
    }
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    std::vector<Pair> began;
    std::set_difference(scratch.begin(), scratch.end(), overlaps.begin(), overlaps.end(), std::back_inserter(began));
    lastBegan = began.size();
    if (!began.empty()) {
      std::unordered_map<uint64_t, Collider*> byId;
      for (auto& [x, y] : began) byId[x] = byId[y] = nullptr;
      for (auto& c : colliders)
        if (auto it = byId.find(c->id); it != byId.end()) it->second = c->c;
      for (auto& [x, y] : began) pending.push_back({byId[x], byId[y]});
    }
    std::swap(overlaps, scratch);
  }

  void Step() {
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

  static void Deliver(Collider* receiver, Collider* other) {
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

  void Dispatch() {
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

  // ---------------------------------------------------------- drawing

  float Alpha() const {
    if (!Engine::Exists()) return 0;
    return std::clamp(static_cast<float>(Engine::Get().physicsAccumulator() / kDt), 0.0f, 1.0f);
  }

  Pose RenderPose(const BodyProxy& b) const {
    Transform* t = b.rb->transform();
    Pose now{t->position(), t->rotation()};
    if (!b.body || b.kinematic || !SamePose(now, b.curr)) return now;  // moved by the game since the step
    float a = Alpha();
    switch (b.rb->interpolation) {
      case RigidbodyInterpolation::Interpolate: return {glm::mix(b.prev.p, b.curr.p, a), Slerp(b.prev.q, b.curr.q, a)};
      case RigidbodyInterpolation::Extrapolate: {
        float s = a * kDt;
        Vec3 w = b.rb->angularVelocity_;
        float speed = glm::length(w);
        Quat q = speed > 1e-6f ? glm::normalize(glm::angleAxis(speed * s, w / speed) * b.curr.q) : b.curr.q;
        return {b.curr.p + b.rb->velocity_ * s, q};
      }
      default: return now;
    }
  }
};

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

// ---------------------------------------------------------------- component hooks

namespace {
PhysicsWorld* World() { return Engine::Exists() ? Engine::Get().FindService<PhysicsWorld>() : nullptr; }
}  // namespace

void Rigidbody::OnEnable() {
  if (auto* w = World()) w->Add(this);
}
void Rigidbody::OnDisable() {
  if (auto* w = World()) w->Remove(this);
}

void Rigidbody::SetVelocity(Vec3 v) {
  velocity_ = v * LinearFactor(constraints);
  if (proxy_ && proxy_->body && !isKinematic) proxy_->body->setLinearVelocity(Bt(velocity_));
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  angularVelocity_ = w * AngularFactor(constraints);
  if (proxy_ && proxy_->body && !isKinematic) proxy_->body->setAngularVelocity(Bt(angularVelocity_));
}

void Rigidbody::SetConstraints(int c) {
  constraints = c;
  velocity_ *= LinearFactor(c);
  angularVelocity_ *= AngularFactor(c);
  if (proxy_ && proxy_->body) {
    proxy_->constraints = c;
    World()->impl_->ApplyConstraints(*proxy_);
  }
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation i) {
  interpolation = i;
  if (proxy_ && World() && i != RigidbodyInterpolation::None && !isKinematic) ++World()->impl_->interpolating;
}

Vec3 Rigidbody::InterpolatedPosition() const {
  PhysicsWorld* w = World();
  return w && proxy_ ? w->impl_->RenderPose(*proxy_).p : transform()->position();
}

Quat Rigidbody::InterpolatedRotation() const {
  PhysicsWorld* w = World();
  return w && proxy_ ? w->impl_->RenderPose(*proxy_).q : transform()->rotation();
}

Rigidbody* Collider::attachedRigidbody() const { return proxy_ && proxy_->body ? proxy_->body->rb : nullptr; }

void Collider::OnEnable() {
  if (auto* w = World()) w->Add(this);
}
void Collider::OnDisable() {
  if (auto* w = World()) w->Remove(this);
}

void RopeAttachment::OnEnable() {
  if (auto* w = World()) w->Add(this);
}
void RopeAttachment::OnDisable() {
  if (auto* w = World()) w->Remove(this);
}

void RopeAttachment::SetTarget(Transform* t) {
  target = t;
  if (auto* w = World()) w->Retie(this);
}

std::vector<Vec3> RopeAttachment::RenderPoints() const {
  std::vector<Vec3> out = points_;
  PhysicsWorld* w = World();
  if (!w || out.size() < 2 || previous_.size() != out.size()) return out;
  float a = w->interpolationFactor();
  for (size_t i = 0; i < out.size(); ++i) out[i] = glm::mix(previous_[i], points_[i], a);
  // The ends sit where their objects are drawn, so the rope never gaps.
  if (Transform* t = target.get()) out.front() = Vec3(w->RenderMatrix(t)[3]);
  if (proxy_ && proxy_->body)
    out.back() = Vec3(w->RenderMatrix(proxy_->body->rb->transform()) * glm::vec4(bodyAnchor, 1));
  return out;
}

}  // namespace trawl
