#pragma once
// The camera rig: keeps the main camera at an offset from what it follows.
#include "platform/fields.h"
#include "platform/object.h"

namespace trawl {

class CameraMovement : public Component {
 public:
  Ref<Transform> target;
  Vec3 offset{3, 15, -19};
  float followSpeed = 5;

  void ResetCamera() { offset = {3, 15, -19}; }
  void LateTick() override;
  static void Fields(FieldTable<CameraMovement>& t);
};

}  // namespace trawl
