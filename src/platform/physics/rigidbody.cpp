#include "platform/physics/rigidbody.h"

namespace trawl {

// The lifecycle hooks and setters live with the world (physics_world.cpp):
// they reach into Bullet.

void Rigidbody::Fields(FieldTable<Rigidbody>& t) {
  t.Add("mass", &Rigidbody::mass);
  t.Add("drag", &Rigidbody::drag);
  t.Add("angularDrag", &Rigidbody::angularDrag);
  t.Add("useGravity", &Rigidbody::useGravity);
  t.Add("isKinematic", &Rigidbody::isKinematic);
  t.Add("constraints", &Rigidbody::constraints);
  t.Add("interpolation", &Rigidbody::interpolation);
  t.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
  t.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
}

}  // namespace trawl
