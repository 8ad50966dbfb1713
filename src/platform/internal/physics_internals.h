#pragma once
// The Bullet side of the physics: the proxies that stand for each Rigidbody,
// Collider and RopeAttachment inside Bullet, and the world that holds them.
// Private to the physics: only the .cpp files beside it include it, so
// Bullet reaches no header the game sees. The world's own work (building
// the Bullet world, the step, the contacts) is in physics_world.cpp; what a
// body, a collider or a rope does inside it is beside its class.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rope_attachment.h"

namespace trawl {

inline constexpr float kDt = Engine::kFixedDeltaTime;
// A contact point counts as an overlap once the shapes touch; Bullet keeps
// points a little apart for warm starting, and those do not.
inline constexpr float kTouch = 1e-3f;
// Pose changes smaller than this are float noise from reading transforms
// back through their parents, not moves.
inline constexpr float kSamePosition = 1e-5f;
inline constexpr float kSameRotation = 1e-6f;

struct Pose {
  Vec3 p{0};
  Quat q{1, 0, 0, 0};
};

enum UserKind { kNone = 0, kColliderObject = 1, kBodyObject = 2 };

inline btVector3 Bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion Bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform Bt(const Pose& p) { return btTransform(Bt(p.q), Bt(p.p)); }
inline Vec3 Gl(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat Gl(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline Pose Gl(const btTransform& t) { return {Gl(t.getOrigin()), Gl(t.getRotation())}; }

inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(Quat q) { return Finite(Vec3(q.x, q.y, q.z)) && std::isfinite(q.w); }

inline bool SamePose(const Pose& a, const Pose& b) {
  if (glm::length(a.p - b.p) > kSamePosition * std::max(1.0f, glm::length(a.p))) return false;
  return 1.0f - std::abs(glm::dot(a.q, b.q)) <= kSameRotation;
}

inline bool SameTransform(const btTransform& a, const btTransform& b) { return SamePose(Gl(a), Gl(b)); }

// Per-step factor 1 / (1 + drag dt) written as Bullet's damping d, which
// scales velocity by (1 - d)^dt.
inline float DampingOf(float drag) {
  if (!(drag > 0)) return 0;
  double f = 1.0 / (1.0 + static_cast<double>(drag) * kDt);
  return static_cast<float>(std::clamp(1.0 - std::pow(f, 1.0 / kDt), 0.0, 1.0));
}

inline Vec3 LinearFactor(int c) {
  using namespace RigidbodyConstraints;
  return {c & FreezePositionX ? 0.0f : 1.0f, c & FreezePositionY ? 0.0f : 1.0f, c & FreezePositionZ ? 0.0f : 1.0f};
}
inline Vec3 AngularFactor(int c) {
  using namespace RigidbodyConstraints;
  return {c & FreezeRotationX ? 0.0f : 1.0f, c & FreezeRotationY ? 0.0f : 1.0f, c & FreezeRotationZ ? 0.0f : 1.0f};
}

inline float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

inline PhysicsWorld* World() { return Engine::Exists() ? Engine::Get().FindService<PhysicsWorld>() : nullptr; }

struct ShapeKey {
  int kind = -1;  // 0 box, 1 sphere, 2 capsule
  Vec3 dims{0};   // box half extents; sphere (r); capsule (r, cylinder length, axis)
  bool operator==(const ShapeKey& o) const {
    return kind == o.kind && glm::length(dims - o.dims) <= 1e-6f * std::max(1.0f, MaxAbs(dims));
  }
};

struct ColliderProxy {
  // What every step's sync reads comes first.
  Collider* c = nullptr;
  BodyProxy* body = nullptr;    // the Rigidbody it moves with
  bool child = false;           // one of the shapes of that body's compound
  bool built = false;
  bool trigger = false;
  int kind = -1;       // 0 box, 1 sphere, 2 capsule
  int group = 0, mask = 0;
  ShapeKey key;
  Pose pose;           // the shape's world pose as of the last sync
  std::unique_ptr<btCollisionObject> object;  // when not a child
  std::unique_ptr<btCollisionShape> shape;
  uint64_t id = 0;
  size_t index = 0;             // in the world's list
  btTransform placed;  // last pose handed to Bullet: world, or relative to the body for a child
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
  struct Found {
    Pair ids;  // the lower first
    Collider *a, *b;
  };
  std::vector<Found> found;  // this step's touching pairs

  // ---------------------------------------------------------- the world (physics_world.cpp)
  ~PhysicsWorldImpl();
  void EnsureWorld();
  bool Full(const Component& who);
  void Sync();
  ColliderProxy* ProxyOf(const btCollisionObject* o, int index) const;
  void Collect();
  void Step();
  static void Deliver(Collider* receiver, Collider* other);
  void Dispatch();
  float Alpha() const;

  // ---------------------------------------------------------- bodies (rigidbody.cpp)
  BodyProxy* BodyAbove(const Transform* t) const;
  void AddToWorld(BodyProxy& b);
  void RemoveFromWorld(BodyProxy& b);
  btVector3 InertiaOf(BodyProxy& b, float mass);
  void ApplyMass(BodyProxy& b);
  void ApplyConstraints(BodyProxy& b);
  void ApplySettings(BodyProxy& b);
  void CreateBody(BodyProxy& b);
  void RebuildShape(BodyProxy& b);
  void SyncBody(BodyProxy& b);
  BodyProxy* BodyAt(const Transform* t) const;
  void WriteBack(BodyProxy& b);
  Pose RenderPose(const BodyProxy& b) const;

  // ---------------------------------------------------------- colliders (collider.cpp)
  static int KindOf(const Collider& c);
  static ShapeKey KeyOf(const ColliderProxy& p, Vec3 scale);
  static std::unique_ptr<btCollisionShape> MakeShape(const ShapeKey& k);
  void TearDown(ColliderProxy& c);
  void Build(ColliderProxy& c, BodyProxy* owner, const ShapeKey& key, const btTransform& world_, const btTransform& rel);
  void SyncCollider(ColliderProxy& c);

  // ---------------------------------------------------------- ropes (rope_attachment.cpp)
  BodyProxy* RopeBody(const RopeAttachment& r) const;
  void Untie(RopeProxy& p, bool keepPoints = false);
  static Vec3 BodyAnchorWorld(const RopeAttachment& r, const BodyProxy& b);
  void Tie(RopeProxy& p, BodyProxy& b, Transform* target, float rest);
  void ReadRope(RopeProxy& p);
  void SyncRope(RopeProxy& p);
  void Tether(RopeProxy& p);
  void AfterStepRope(RopeProxy& p);
};

}  // namespace trawl
