/*
 * Keeps Bullet's collision shapes in step with the scene's colliders. Enabling a collider only
 * registers it; SyncCollider later compares its pose, size, owner and filters with what was last
 * built, then either moves the shape in place or goes through Build, which starts with TearDown. A
 * solid collider under a body becomes a child of that body's compound, while triggers and
 * colliders without a body get a collision object of their own. ShapeKey carries the scaled
 * dimensions from KeyOf to MakeShape and decides whether a shape can be reused.
 */
#include "platform/physics/collider.h"

#include "platform/fields.h"
#include "platform/game_object.h"
#include "platform/internal/physics_internals.h"

namespace trawl {

void Collider::Fields(FieldTable<Collider>& t) { ColliderFields(t); }

void BoxCollider::Fields(FieldTable<BoxCollider>& t) {
  ColliderFields(t);
  t.Add("size", &BoxCollider::size);
}

void SphereCollider::Fields(FieldTable<SphereCollider>& t) {
  ColliderFields(t);
  t.Add("radius", &SphereCollider::radius);
}

void CapsuleCollider::Fields(FieldTable<CapsuleCollider>& t) {
  ColliderFields(t);
  t.Add("radius", &CapsuleCollider::radius);
  t.Add("height", &CapsuleCollider::height);
  t.Add("direction", &CapsuleCollider::direction);
}

// ---------------------------------------------------------------- the component

Rigidbody* Collider::attachedRigidbody() const { return proxy_ && proxy_->body ? proxy_->body->rb : nullptr; }

// Add only makes the proxy; the Bullet side and the owning body are filled in at the next sync.
void Collider::OnEnable() {
  if (auto* w = World()) w->Add(this);
}

void Collider::OnDisable() {
  if (auto* w = World()) w->Remove(this);
}

// ---------------------------------------------------------------- inside the world

int PhysicsWorldImpl::KindOf(const Collider& c) {
  // These numbers select the cases in KeyOf and MakeShape, so a new kind needs an entry in all
  // three. A -1 ends up as a tiny sphere.
  if (dynamic_cast<const BoxCollider*>(&c)) return 0;
  if (dynamic_cast<const SphereCollider*>(&c)) return 1;
  if (dynamic_cast<const CapsuleCollider*>(&c)) return 2;
  return -1;
}

// Scale is folded into the dimensions, so equal keys mean interchangeable shapes and a change of
// scale alone can call for a new one.
ShapeKey PhysicsWorldImpl::KeyOf(const ColliderProxy& p, Vec3 scale) {
  ShapeKey k;
  k.kind = p.kind;
  switch (p.kind) {
    // Half extents: size (2, 1, 4) under scale (1, -3, 1) gives (1, 1.5, 2).
    case 0: k.dims = glm::abs(static_cast<const BoxCollider*>(p.c)->size * scale) * 0.5f; break;
    case 1: k.dims = Vec3(std::abs(static_cast<const SphereCollider*>(p.c)->radius) * MaxAbs(scale), 0, 0); break;
    case 2: {
      auto* cap = static_cast<const CapsuleCollider*>(p.c);
      int axis = std::clamp(cap->direction, 0, 2);
      Vec3 a = glm::abs(scale);
      float side = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
      float r = std::abs(cap->radius) * side;
      float h = std::abs(cap->height) * a[axis];
      // Bullet's capsule height runs between the cap centres, so both caps come off: radius 0.5
      // and height 2 at scale 1 leave 1. A capsule shorter than its caps gets 0, which is a
      // sphere.
      k.dims = Vec3(r, std::max(0.0f, h - 2 * r), static_cast<float>(axis));
      break;
    }
    default: break;
  }
  return k;
}

std::unique_ptr<btCollisionShape> PhysicsWorldImpl::MakeShape(const ShapeKey& k) {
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
void PhysicsWorldImpl::TearDown(ColliderProxy& c) {
  // The world keeps a raw pointer to the object, so removal has to come before the reset frees it.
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

void PhysicsWorldImpl::Build(ColliderProxy& c, BodyProxy* owner, const ShapeKey& key, const btTransform& world_, const btTransform& rel) {
  TearDown(c);
  // Swapping the shape is allowed only here, after TearDown has detached the old one from Bullet.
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
  // built is already true, so a collider refused by a full world is not tried again each step,
  // only when its owner, key, trigger flag or filters change.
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
  // An owner at this point means a trigger, which would otherwise keep touching the body it rides
  // on.
  if (owner) c.object->setIgnoreCollisionCheck(owner->body.get(), true);
  world->addCollisionObject(c.object.get(), c.group, c.mask);
}

void PhysicsWorldImpl::SyncCollider(ColliderProxy& c) {
  Collider& col = *c.c;
  Transform* t = col.transform();
  // One walk up the parents for the world pose, the scale and the owner.
  Vec3 pos = t->Translation();
  Quat rot = t->localRotation;
  Vec3 scale = t->localScale;
  bool anyBody = !bodies.empty();
  BodyProxy* owner = anyBody ? BodyAt(t) : nullptr;
  // Each parent scales, rotates, then shifts the position so far: local (1, 0, 0) under an
  // unrotated parent at (10, 0, 0) with scale 2 lands at (12, 0, 0). The first body met is the
  // nearest, so it stays the owner.
  for (const Transform* p = t->parent(); p; p = p->parent()) {
    pos = p->Translation() + p->localRotation * (p->localScale * pos);
    rot = p->localRotation * rot;
    scale *= p->localScale;
    if (!owner && anyBody) owner = BodyAt(p);
  }
  if (owner && !owner->body) owner = nullptr;
  Pose shapePose{pos + rot * (col.center * scale), rot};

  ShapeKey key = KeyOf(c, scale);
  // Bullet takes the group and mask when an object is added, and the trigger flag and owner decide
  // between child and own object, so none of these can be changed in place.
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
      // The index is good only while children and the compound list the same shapes. With
      // shapeDirty set they may differ, and Sync rebuilds the compound after this loop anyway.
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
    // The world refreshes boxes of active objects only, so a moved shape must be woken. Plain
    // setActivationState would not leave the DISABLE_DEACTIVATION set in Build, hence the forced
    // call.
    c.object->forceActivationState(ACTIVE_TAG);
  } else if (c.object->getActivationState() != ISLAND_SLEEPING) {
    // Still: Bullet skips its box and every test against other still
    // shapes, and a pair of them overlaps now exactly as it did.
    c.object->forceActivationState(ISLAND_SLEEPING);
  }
}

}  // namespace trawl
