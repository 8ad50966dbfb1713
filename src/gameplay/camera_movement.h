#pragma once
// The camera rig: after every frame it sits at `offset` from whatever the
// game follows (the boat, then the fisherman), closing the sideways gap
// gently; the finish, aquarium and result framings ease the offset.
#include "platform/component.h"
#include "platform/field_table.h"
#include "platform/space.h"

namespace trawl {

class CameraMovement : public Component {
 public:
  Vec3 offset{3, 15, -19};

  static constexpr Vec3 kPlayOffset{3, 15, -19};
  static constexpr float kFollow = 0.125f;  // share of the sideways gap closed per frame
  static constexpr float kFramingTime = 0.5f;

  void LateTick() override;
  void ResetCamera() { offset = kPlayOffset; }
  void FinishCamera();
  void AquariumCamera();
  void ResultCamera();

  static void Fields(FieldTable<CameraMovement>& t);

 private:
  void TweenOffset(int axis, float to);
};

// Keeps a world object (a sign, a floating bar) facing the camera.
class LookAt : public Component {
 public:
  void Tick() override;
};

}  // namespace trawl
