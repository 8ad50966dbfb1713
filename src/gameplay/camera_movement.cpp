#include "gameplay/camera_movement.h"

#include "core/game_manager.h"
#include "platform/engine.h"

namespace trawl {

void CameraMovement::LateTick() {
  // Follow the boat once a stage has placed one; otherwise hold still.
  Transform* follow = target ? target.get() : nullptr;
  if (!follow)
    if (GameManager* gm = GameManager::Instance(); gm && gm->Player) follow = gm->Player.get();
  if (!follow) return;
  Vec3 want = follow->position() + offset;
  float t = 1 - std::exp(-followSpeed * Time::deltaTime());
  transform()->SetPosition(glm::mix(transform()->position(), want, t));
}

void CameraMovement::Fields(FieldTable<CameraMovement>& t) {
  t.Add("target", &CameraMovement::target);
  t.Add("offset", &CameraMovement::offset);
  t.Add("followSpeed", &CameraMovement::followSpeed);
}

}  // namespace trawl
