#pragma once
// Shapes for the physics world. A collider belongs to the nearest Rigidbody on
// its object or above it; without one it is a fixed shape that follows its
// transform (moved by tweens, parenting or code) and is synced into the world
// before every step. Sizes are in the object's space: they grow with its
// scale (a sphere with its largest scale axis).
//
// Triggers push nothing; when a trigger starts to overlap another collider
// (of either kind) both objects hear OnTrigger once (see PhysicsWorld).
// Groups and masks: a pair is looked at only when each one's group meets the
// other's mask, so fish that share a group missing from their own mask never
// cost a test against each other.
#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/space.h"

namespace trawl {

struct ColliderProxy;
class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0};
  int collisionGroup = 1;   // bits this collider is in
  int collisionMask = -1;   // bits it overlaps with

  // The Rigidbody this collider moves with (null: a fixed shape), as of the
  // last physics step.
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;

  template <class C>
  static void ColliderFields(FieldTable<C>& t) {
    t.Add("isTrigger", &Collider::isTrigger);
    t.Add("center", &Collider::center);
    t.Add("collisionGroup", &Collider::collisionGroup);
    t.Add("collisionMask", &Collider::collisionMask);
  }
  static void Fields(FieldTable<Collider>& t);

 protected:
  Collider() = default;

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  ColliderProxy* proxy_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1};
  static void Fields(FieldTable<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  static void Fields(FieldTable<SphereCollider>& t);
};

// `height` is the whole length, caps included, along `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  static void Fields(FieldTable<CapsuleCollider>& t);
};

}  // namespace trawl
