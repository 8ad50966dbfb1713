#include "gameplay/predator.h"

#include "gameplay/feedback.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_control.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/tween.h"

namespace trawl {

using gameplay::Particles;

void Predator::FirstTick() {
  if (!bone) bone = transform();
  if (patrolPoints.empty()) {
    Log::Error("shark \"" + gameObject()->name + "\" has no patrol points; it stays where it is");
    return;
  }
  MovePosition();
}

void Predator::MovePosition() { StartSequence(this, Patrol()); }

// From one patrol point to the next, for good: an attack kills the bone's
// tweens, which ends this, and starts a new patrol once the bite is over.
Sequence Predator::Patrol() {
  for (;;) {
    if (patrolPoints.empty() || !bone) co_return;
    currPos += 1;
    if (currPos >= static_cast<int>(patrolPoints.size())) currPos = 0;
    Ref<Transform> point = patrolPoints[static_cast<size_t>(currPos)];
    if (!point) co_return;
    Vec3 to = point->position();
    co_await DoLookAt(bone.get(), to, 0.5f).SetDelay(Random::Range(1.0f, 5.0f));
    if (!bone) co_return;
    Vec3 goal = point ? point->position() : to;
    float seconds = glm::distance(bone->position(), goal) / kPatrolSpeed;
    co_await DoMove(bone.get(), goal, seconds).SetEase(Ease::Linear);
  }
}

// The bite lands on the boat whose net the shark went for; a net that has
// gone meanwhile leaves the shark's own stage.
StageSession Predator::VictimStage(Transform* net) const {
  return net ? StageSession::Of(*net) : StageSession::Of(*this);
}

void Predator::Attack(Transform* target) {
  if (isAttack) return;
  if (exclamation) exclamation->SetActive(true);
  isAttack = true;
  if (!bone) bone = transform();
  KillTweens(bone.get());
  Ref<Transform> victim(target);
  Vec3 bite = target ? target->position() : bone->position();
  bite.y = 0;
  StartSequence(this, Lunge(victim, bite));
}

// The shark turns toward where the net was, then lunges at where it is now.
Sequence Predator::Lunge(Ref<Transform> victim, Vec3 bite) {
  co_await DoLookAt(bone.get(), bite, 0.3f);
  if (!bone) co_return;
  if (victim) bite = {victim->position().x, 0, victim->position().z};
  gameplay::PlaySFX(SFX::BITE);
  gameplay::Vibrate(25);
  StageSession stage = VictimStage(victim.get());
  if (Transform* player = stage.Player()) Particles()->StartParticle("Remove", 1.16f, player);
  PlayerControl* boat = stage.Boat();
  if (boat && boat->net) Particles()->StartParticle("Shark_Bites", boat->net->transform()->position(), 2.0f, 0.1f);
  co_await DoMove(bone.get(), bite, 0.75f);
  MovePosition();
  if (exclamation) exclamation->SetActive(false);
  if (PlayerControl* bitten = VictimStage(victim.get()).Boat()) bitten->RemoveRandomFish(3);
}

void Predator::Fields(FieldTable<Predator>& t) {
  t.Add("patrolSpeed", &Predator::patrolSpeed);
  t.Add("exclamation", &Predator::exclamation);
  t.Add("bone", &Predator::bone);
  t.Add("patrolPoints", &Predator::patrolPoints);
  t.Add("isAttack", &Predator::isAttack);
  t.Add("currPos", &Predator::currPos);
}

void Kraken::FirstTick() { anim = GetComponentInChildren<Animator>(true); }

void Kraken::Attack() {
  if (anim) anim->Play("Attack");
}

void Kraken::Fields(FieldTable<Kraken>& t) {
  t.Add("anim", &Kraken::anim);
  t.Message("Attack", &Kraken::Attack);
}

}  // namespace trawl
