/*
 * Keeps the rig at an offset from the followed player and reframes the shot by easing that offset,
 * one tween per axis. The framings never move the rig themselves; the late tick picks up the
 * changing offset and carries it there.
 */
#include "gameplay/camera_movement.h"

#include "core/game_manager.h"
#include "platform/fields.h"
#include "platform/tween.h"

namespace trawl {

void CameraMovement::LateTick() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->Player) return;
  Vec3 player = gm->Player->position();
  Vec3 at = transform()->position();
  // Height and depth follow exactly; only the sideways gap is closed gradually.
  at = {at.x, player.y + offset.y, player.z + offset.z};
  // Height and depth already equal the goal here, so the blend only affects x: a gap of 8 units
  // shrinks by 1 this frame.
  transform()->SetPosition(Lerp(at, player + offset, kFollow));
}

void CameraMovement::TweenOffset(int axis, float to) {
  // The tween holds a reference rather than a bare pointer, so its callbacks do nothing once the
  // rig is gone.
  Ref<CameraMovement> self(this);
  DoValue([self, axis] { return self ? self->offset[axis] : 0.0f; },
          [self, axis](float v) {
            if (self) self->offset[axis] = v;
          },
          to, kFramingTime)
      .SetTarget(this);
}

void CameraMovement::FinishCamera() {
  TweenOffset(0, 0);
  TweenOffset(1, 5);
  TweenOffset(2, -7);
}

// Only the sideways offset is eased; height and depth keep what the earlier framing gave them.
void CameraMovement::AquariumCamera() { TweenOffset(0, 0.85f); }

void CameraMovement::ResultCamera() { TweenOffset(1, 3); }

void CameraMovement::Fields(FieldTable<CameraMovement>& t) {
  t.Add("offset", &CameraMovement::offset);
  t.Message("ResetCamera", &CameraMovement::ResetCamera);
  t.Message("FinishCamera", &CameraMovement::FinishCamera);
  t.Message("AquariumCamera", &CameraMovement::AquariumCamera);
  t.Message("ResultCamera", &CameraMovement::ResultCamera);
}

void LookAt::Tick() {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->camMove) transform()->LookAt(gm->camMove->transform()->position());
}

}  // namespace trawl
