#pragma once
// A rope from a rigid body (the net) to a transform (the boat's rope anchor):
// a soft body of `segments` links, one end anchored to a kinematic point that
// follows the target, the other to the body, so the body is towed.
//
// The rope is tied on the first physics step that finds both ends, as long as
// their distance then (or `length`, when set); SetTarget re-ties it at once
// from the new target. The rope collides with nothing. It draws as a tube of
// `thickness` (the diameter) in `color`.
#include <vector>

#include "platform/field_table.h"
#include "platform/physics/rigidbody.h"
#include "platform/render_data.h"
#include "platform/transform.h"

namespace trawl {

struct RopeProxy;

class RopeAttachment : public Component {
 public:
  Ref<Rigidbody> body;      // empty: the Rigidbody on this object
  Ref<Transform> target;    // where the other end is tied
  int segments = 12;        // 1..64
  float thickness = 0.06f;
  Color color;
  float length = 0;         // rest length; 0: the distance when tied
  Vec3 bodyAnchor{0};       // where the rope meets the body, in the body's space
  float mass = 0.2f;        // of the whole rope
  int layer = 0;            // drawn by cameras that see this layer, as MeshRenderer

  void SetTarget(Transform* t);
  // World positions of the rope's nodes (segments + 1 of them, the target's
  // end first) after the last step; empty while untied.
  const std::vector<Vec3>& Points() const { return points_; }
  // Where to draw the nodes now, between two steps.
  std::vector<Vec3> RenderPoints() const;
  // Times the rope has been tied since it was enabled (a re-tie after a
  // broken step counts too).
  int tieCount() const { return tieCount_; }
  bool tied() const { return !points_.empty(); }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldTable<RopeAttachment>& t);

 private:
  friend class PhysicsWorld;
  friend struct PhysicsWorldImpl;
  RopeProxy* proxy_ = nullptr;
  std::vector<Vec3> points_, previous_;
  int tieCount_ = 0;
};

}  // namespace trawl
