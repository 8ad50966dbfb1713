#include "gameplay/fish_movement.h"

#include <algorithm>

#include "core/game_manager.h"
#include "gameplay/feedback.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_control.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace trawl {

using gameplay::Particles;

int FishMovement::Capacity() {
  return GameManager::Instance()->NetCapacity();
}

void FishMovement::NewSpeed() {
  speed = Random::Range(0.3f, 2.0f);
  if (anim) anim->speed = speed;
}

StageSession FishMovement::Stage() const { return stage ? stage->Session() : StageSession::Current(); }

void FishMovement::FirstTick() {
  if (!stage) stage = gameplay::GetComponentInParent<LevelController>(gameObject());
  anim = GetComponent<Animator>();
  delayChangePos = Random::Range(4.0f, 8.0f);
  // Above every possible delay: the first frame tick picks a fresh target.
  timer = 10;
  float x = static_cast<float>(Random::Range(-15, 15));
  float y = transform()->position().y;
  targetPos = {x, y, Random::Range(0.0f, maxZ)};
  NewSpeed();
}

void FishMovement::NewTarget(Vec3 at) {
  timer = 0;
  delayChangePos = Random::Range(4.0f, 8.0f);
  // The redraw can only end where the fish's reach overlaps the course. With
  // no overlap (a fish carried off the course, a range never set) or a sliver
  // too thin for the draws to hit, aim for the nearest point of the course.
  float z = std::clamp(at.z, 0.0f, std::max(maxZ, 0.0f));
  float overlap = std::min(at.z + 5, maxZ) - std::max(at.z - 5, 0.0f);
  if (overlap > 0) {
    float drawn = 0;
    for (int tries = 0; tries < kMaxRedraws; ++tries) {
      drawn = Random::Range(at.z - 5, at.z + 5);
      if (drawn >= 0 && drawn <= maxZ) {
        z = drawn;
        break;
      }
    }
  }
  float x = static_cast<float>(Random::Range(-15, 15));
  targetPos = {x, at.y, z};
  NewSpeed();
}

void FishMovement::NewAquariumTarget() {
  timer = 0;
  delayChangePos = Random::Range(4.0f, 8.0f);
  float x = Random::Range(-1.3f, 1.3f);
  float y = Random::Range(-1.0f, 0.0f);
  float z = Random::Range(-0.6f, 0.6f);
  targetPos = {x, y, z};
  NewSpeed();
}

void FishMovement::AquariumMove() {
  timer = 100;
  stopMove = false;
  isAquarium = true;
}

void FishMovement::Tick() {
  if (stopMove) return;
  float dt = Time::deltaTime();
  timer += dt;
  Transform* t = transform();
  // Read once: nothing below moves the fish before its own step at the end,
  // and the walk up its parents is most of what a tick costs.
  const Vec3 at = isAquarium ? Vec3(0) : t->position();
  if (timer > delayChangePos) {
    if (isAquarium) NewAquariumTarget();
    else NewTarget(at);
  } else if (!isAquarium && (at.x < -15 || at.x > 15)) {
    NewTarget(at);
  }
  Transform* player = isZeroY ? nullptr : Stage().Player();
  if (player && player->position().z >= (isAquarium ? t->position() : at).z - kSurfaceDistance) {
    isZeroY = true;
    targetPos.y = 0;
    Ref<Transform> self(t);
    DoValue([self] { return self ? self->position().y : 0.0f; },
            [self](float y) {
              if (!self) return;
              Vec3 p = self->position();
              self->SetPosition({p.x, y, p.z});
            },
            0.0f, 0.75f)
        .SetTarget(t);
  }
  float step = speed * dt;
  if (isAquarium) {
    Rotate(targetPos, 2);
    t->localPosition = MoveTowards(t->localPosition, targetPos, step);
  } else {
    Turn(t, at, targetPos, 2, dt);
    t->SetPosition(MoveTowards(at, targetPos, step));
  }
}

void FishMovement::Rotate(Vec3 target, float curSpeed) {
  if (isAquarium) {
    float share = Random::Range(1.0f, 3.0f) * curSpeed * Time::deltaTime();
    Transform* t = transform();
    t->localRotation = Slerp(t->localRotation, LookRotation(target - t->localPosition), share);
  } else {
    Transform* t = transform();
    Turn(t, t->position(), target, curSpeed, Time::deltaTime());
  }
}

void FishMovement::Turn(Transform* t, Vec3 at, Vec3 target, float curSpeed, float dt) {
  float share = Random::Range(1.0f, 3.0f) * curSpeed * dt;
  // The parent's turn once, for the read and the write back alike; a fish
  // sits right under its stage, which is never turned, so mostly there is
  // nothing to undo at all.
  const Transform* p = t->parent();
  const Quat frame = p ? p->rotation() : Identity();
  if (frame == Identity()) {
    t->localRotation = Slerp(t->localRotation, LookRotation(target - at), share);
    return;
  }
  const Quat turned = Slerp(frame * t->localRotation, LookRotation(target - at), share);
  t->localRotation = glm::normalize(glm::inverse(frame) * turned);
}

void FishMovement::OnTrigger(Component& other) {
  if (!other.gameObject()->CompareTag("Net")) return;
  // Already riding in the net: touching it again on the way in is not a second catch.
  if (stopMove) return;
  // The catch goes to the boat of the net it touched, and to that boat's net size.
  StageSession netStage = StageSession::Of(other);
  PlayerControl* boat = netStage.Boat();
  if (!boat) return;
  if (static_cast<int>(boat->fishes.size()) >= netStage.NetCapacity()) return;
  for (auto& v : vfx)
    if (v) v->SetActive(false);
  Transform* t = transform();
  Particles()->StartParticle("Water_Splash", t->position(), 2.0f, 0.0f);
  if (Transform* player = netStage.Player()) Particles()->StartParticle("Collect", 1.16f, player);
  // The eye follows the fish into the net, so the net answers too.
  Particles()->StartParticle("Net_Pop", 0.8f, other.transform());
  boat->AddFish(gameObject());
  gameplay::PlaySFX(SFX::COLLECT_FISH);
  gameplay::PlaySFX(SFX::WATER_SPLASH);
  gameplay::Vibrate(25);
  stopMove = true;
  // A fish still rising to the surface would otherwise be pulled back to the
  // water line while it rides in the net.
  KillTweens(t);
  t->SetParent(other.transform(), true);
  Vec3 up = t->up();
  float a = Random::Range(-2.0f, -1.0f);
  float b = Random::Range(-0.5f, 0.5f);
  float c = Random::Range(-0.5f, 0.5f);
  DoLocalJump(t, up * a + Vec3(1, 0, 0) * b + Vec3(0, 0, 1) * c, 2, 1, 0.4f);
}

void FishMovement::Fields(FieldTable<FishMovement>& t) {
  t.Add("anim", &FishMovement::anim);
  t.Add("speed", &FishMovement::speed);
  t.Add("targetPos", &FishMovement::targetPos);
  t.Add("delayChangePos", &FishMovement::delayChangePos);
  t.Add("timer", &FishMovement::timer);
  t.Add("maxZ", &FishMovement::maxZ);
  t.Add("stopMove", &FishMovement::stopMove);
  t.Add("isAquarium", &FishMovement::isAquarium);
  t.Add("isZeroY", &FishMovement::isZeroY);
  t.Add("vfx", &FishMovement::vfx);
  t.Message("SetPos", &FishMovement::SetPos);
  t.Message("AquariumMove", &FishMovement::AquariumMove);
}

}  // namespace trawl
