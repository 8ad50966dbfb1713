#pragma once
// A body the physics world moves: gravity, velocity, drag, per-axis freezes.
// Its colliders sit on the same object or on its children; a Rigidbody with
// no solid collider still moves (the net is only a trigger) but pushes nothing.
//
// The transform is the physics pose: it is written after every physics step.
// Moving the transform of a dynamic body from game code teleports it (its
// velocity is kept); a kinematic body follows its transform and pushes
// dynamic ones out of the way. Interpolation only changes where the body is
// drawn between two physics steps (see PhysicsWorld::RenderMatrix).
#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/space.h"

namespace trawl {

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

template <>
struct EnumNames<RigidbodyInterpolation> {
  static constexpr const char* names[] = {"None", "Interpolate", "Extrapolate"};
};

// Bit flags; freezes are along and about the world axes.
namespace RigidbodyConstraints {
constexpr int None = 0;
constexpr int FreezePositionX = 2, FreezePositionY = 4, FreezePositionZ = 8;
constexpr int FreezeRotationX = 16, FreezeRotationY = 32, FreezeRotationZ = 64;
constexpr int FreezePosition = 14, FreezeRotation = 112, FreezeAll = 126;
}  // namespace RigidbodyConstraints

struct BodyProxy;

class Rigidbody : public Component {
 public:
  float mass = 1;
  // Each step scales the velocity by 1 / (1 + drag * dt) (angular likewise).
  // A Bullet damping d is the same as drag (1 - (1 - d)^dt) / ((1 - d)^dt * dt):
  // damping 0.6 is drag 0.92, damping 0.9 is drag 2.36 at 50 steps a second.
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

  // Units per second, world space. Frozen axes read and stay 0.
  Vec3 velocity() const { return velocity_; }
  void SetVelocity(Vec3 v);
  // Radians per second about the world axes (the turn follows the same
  // right-hand rule on quaternions as AngleAxis).
  Vec3 angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(Vec3 w);
  // Changes of the plain fields above are picked up before the next step;
  // these two also take effect at once.
  void SetConstraints(int c);
  void SetInterpolation(RigidbodyInterpolation i);

  // Where the body is drawn now: its physics pose, moved on by the
  // interpolation mode through the time since the last step.
  Vec3 InterpolatedPosition() const;
  Quat InterpolatedRotation() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldTable<Rigidbody>& t);

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  BodyProxy* proxy_ = nullptr;
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
};

}  // namespace trawl
