/*
 * Registers each shape's own size fields after the ones every collider shares; the next physics
 * sync reads the values afresh and rebuilds a changed shape.
 */
#include "platform/physics/collider.h"

namespace trawl {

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
  // KeyOf clamps this to 0..2, so 5 would lie along z.
  t.Add("direction", &CapsuleCollider::direction);
}

}  // namespace trawl
