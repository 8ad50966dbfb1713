#pragma once
// The stage's living hazards: the patrolling shark, which bites fish out of
// the net once, and the kraken, which rises to sink the boat.
#include <vector>

#include "gameplay/stage_session.h"
#include "platform/field_table.h"
#include "platform/game_object.h"
#include "platform/sequence.h"

namespace trawl {

class Animator;

class Predator : public Component {
 public:
  float patrolSpeed = 5;  // kept for content; the patrol always swims at kPatrolSpeed
  Ref<GameObject> exclamation;
  Ref<Transform> bone;
  std::vector<Ref<Transform>> patrolPoints;
  bool isAttack = false;
  int currPos = 0;

  static constexpr float kPatrolSpeed = 5;

  void FirstTick() override;
  void MovePosition();
  void Attack(Transform* target);

  static void Fields(FieldTable<Predator>& t);

 private:
  StageSession VictimStage(Transform* net) const;
  Sequence Patrol();
  Sequence Lunge(Ref<Transform> victim, Vec3 bite);
};

class Kraken : public Component {
 public:
  Ref<Animator> anim;

  void FirstTick() override;
  void Attack();

  static void Fields(FieldTable<Kraken>& t);
};

}  // namespace trawl
