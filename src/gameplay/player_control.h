#pragma once
// The boat: steering by drag, driving on the physics tick, health and its
// bar, the catch, what the boat's contacts do, the glide into the dock and
// the fisherman's sale at the end of a stage.
#include <string>
#include <vector>

#include "gameplay/boat_model.h"
#include "gameplay/stage_session.h"
#include "platform/game_object.h"
#include "platform/template_ref.h"
#include "platform/sequence.h"

namespace trawl {

class Tween;

class Animator;
class Image;
class LevelController;
class Rigidbody;

class PlayerControl : public Component {
 public:
  Ref<Animator> boatAnim;
  float turnSpeed = 500;
  float speed = 5;
  Ref<Rigidbody> net;
  Ref<Transform> water;
  float turnInput = 0;
  float startX = 0;
  float deltaX = 0;
  float screenX = 0;
  float hp = 5;
  Ref<Rigidbody> rb;
  Ref<Transform> finishPoint;
  Ref<Transform> sellPoint;
  Ref<Transform> aquarium;
  Ref<Transform> resultPoint;
  Ref<Transform> ropeAttach;
  TemplateRef character;
  bool isHold = false;
  bool isDie = false;
  bool isFinish = false;
  int fishCount = 0;
  std::vector<Ref<GameObject>> fishes;
  Ref<Animator> anim;
  Ref<Image> hpFill;
  Ref<Image> hpFillWhite;
  // The stage that built this boat, handed over with the net and the markers.
  Ref<LevelController> stage;

  // The steering rule is gameplay/boat_model.h, shared with the bot.
  static constexpr float kPitch = boat_model::kPitch;
  static constexpr float kMaxYaw = boat_model::kMaxYaw;
  static constexpr float kRightLimit = boat_model::kRightLimit;
  static constexpr float kLeftLimit = boat_model::kLeftLimit;
  static constexpr float kYawEasing = boat_model::kYawEasing;
  static constexpr float kHitLabelTime = 0.9f;  // the "-1" over a hit boat
  static constexpr float kCheerTime = 3.0f;     // the splash and confetti at the finish line

  void OnCreate() override;
  void Tick() override;
  void PhysicsTick() override;
  void OnTrigger(Component& other) override;

  void DecreaseHP();
  void AddFish(GameObject* fish);
  void RemoveRandomFish(int count);

  void SpawnCharacter();
  Sequence SellFish();

  static void Fields(FieldTable<PlayerControl>& t);

 private:
  // The stage this boat sails in (the game's current one for a boat on its own).
  StageSession Stage() const;
  void Hit(Component& other, const char* effect);
  void ShowHit();
  void Sink();
  static Sequence SinkAfterTheKraken(Ref<PlayerControl> boat);
  Sequence DrainHpBar(Ref<Image> front, Ref<Transform> bar, float fill);
  void FinishGlide();
  Sequence Dock(Vec3 dock);
  Sequence MeetTheBuyer();
  Sequence SplashDown(Tween jump, Ref<GameObject> fish);
  Sequence StepUpToTheResult(Ref<Transform> man);
  void TellHud();
};

}  // namespace trawl
