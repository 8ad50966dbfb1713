/*
 * Runs the boat from its first drag to the end of the sale. Tick turns the pointer into turnInput,
 * and PhysicsTick uses that to turn and drive the body. Contacts either cost health, sink the boat
 * or start the finish glide, which hands the boat from physics to tweens. From there a chain of
 * sequences follows, each awaiting the next: docking, the fisherman's walk, then the sale. The
 * catch is held twice, as the list fishes and the number fishCount, and both must change together.
 */
#include "gameplay/player_control.h"

#include <algorithm>
#include <memory>

#include "core/chronos.h"
#include "core/ui_manager.h"
#include "gameplay/camera_movement.h"
#include "gameplay/feedback.h"
#include "gameplay/hit_feedback.h"
#include "gameplay/level_controller.h"
#include "gameplay/predator.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_tweens.h"

namespace trawl {

using gameplay::Particles;
using gameplay::PlaySFX;
using gameplay::Vibrate;

void PlayerControl::OnCreate() {
  boatAnim = GetComponent<Animator>();
  fishes.clear();
  rb = GetComponent<Rigidbody>();
  if (rb) {
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
  }
  // The width is read once here, and every drag is measured against it.
  screenX = static_cast<float>(Engine::Get().screenSize().x);
}

StageSession PlayerControl::Stage() const {
  return stage ? stage->Session() : StageSession::Of(*this);
}

// ---------------------------------------------------------------- steering

void PlayerControl::Tick() {
  // The water plane rides ahead of the boat whatever the game is doing.
  if (water) {
    water->SetPosition({0, 0, transform()->position().z + 133});
    water->SetRotation(Identity());
  }
  // The water above still moves when this returns; only the steering stops.
  if (!Stage().Playing() || isFinish) return;
  if (Input::GetPointerDown()) {
    isHold = true;
    startX = Input::PointerPosition().x;
  } else if (Input::GetPointerUp()) {
    // Letting go clears the input at once instead of leaving the last drag to act on later physics
    // ticks.
    isHold = false;
    turnInput = 0;
    return;
  }
  if (!isHold) return;
  // Measured from where the press began, not from the last frame, so a finger held still away from
  // that point keeps turning the boat. A press at 200 with the pointer now at 260 gives 60.
  deltaX = Input::PointerPosition().x - startX;
  turnInput = boat_model::DragInput(deltaX, screenX);
}

void PlayerControl::PhysicsTick() {
  if (!Stage().Playing()) {
    // Without this the body would coast on with its last velocity once play stops.
    if (rb) rb->SetVelocity(Vec3(0));
    return;
  }
  if (isDie || isFinish) return;
  // Taken before the new yaw is set, so this tick's velocity follows the old heading and the turn
  // shows in the next one.
  Vec3 forward = transform()->forward();
  // With the default speed 5 and turnSpeed 500, a physics step of 0.02 s makes this 50 times the
  // input.
  float turn = turnInput * speed * Time::fixedDeltaTime() * turnSpeed;
  // The result replaces turnInput, so the next physics tick starts from it unless Tick has written
  // a new drag in between.
  turnInput = boat_model::BankedInput(transform()->position().x, turnInput, turn);
  float yaw = boat_model::NextYaw(transform()->eulerAngles().y, turnInput);
  // The boat leans into the turn by as much as it turns.
  transform()->SetEulerAngles({kPitch, yaw, yaw});
  if (rb) rb->SetVelocity(forward * speed * Time::fixedDeltaTime());
}

// ---------------------------------------------------------------- health and catch

void PlayerControl::DecreaseHP() {
  // Only redraws the bar: the caller must have lowered hp already. A boat without a bar image
  // skips all of it.
  if (!hpFill) return;
  Transform* bar = hpFill->transform()->parent();
  if (bar) bar->gameObject()->SetActive(true);
  // Two tweens on one fill would fight over its value. Killing the old one also ends the
  // DrainHpBar that waits on it.
  KillTweens(hpFill.get());
  if (hpFillWhite) KillTweens(hpFillWhite.get());
  // Full health is 5, so hp 4 fills 0.8 of the bar.
  float fill = hp / 5;
  // The white fill starts as the front one ends, which leaves the lost part visible for a moment.
  if (hpFillWhite) DoFillAmount(hpFillWhite.get(), fill, 0.3f).SetDelay(0.3f);
  StartSequence(this, DrainHpBar(hpFill, bar, fill));
}

// A later hit kills the bar's tweens, and with them this one's wait: only the
// last hit hides the bar.
Sequence PlayerControl::DrainHpBar(Ref<Image> front, Ref<Transform> bar, float fill) {
  // The two waits keep the bar up for 0.8 s, longer than the 0.6 s the white fill needs with its
  // delay.
  co_await DoFillAmount(front.get(), fill, 0.3f);
  // Hold the bar still for a moment before it goes.
  co_await DoFillAmount(front.get(), fill, 0.5f);
  if (bar) bar->gameObject()->SetActive(false);
}

void PlayerControl::TellHud() { Stage().TellHud(fishCount); }

// There is no check for repeats: a fish passed in twice is counted and paid for twice.
void PlayerControl::AddFish(GameObject* fish) {
  fishCount += 1;
  fishes.emplace_back(fish);
  TellHud();
}

void PlayerControl::RemoveRandomFish(int count) {
  // Never takes more than is held: asking for 3 with 2 in the net removes 2. A count of zero or
  // less removes none, though the HUD is still told.
  int n = std::min(count, static_cast<int>(fishes.size()));
  for (int k = 0; k < n; ++k) {
    // The range is taken from the list's present size, which shrinks by one on each pass.
    auto i = static_cast<size_t>(Random::Range(0, static_cast<int>(fishes.size())));
    // A fish that is already gone still uses up one removal, which keeps the list and fishCount
    // equal.
    if (GameObject* f = fishes[i].get()) Destroy(f);
    fishes.erase(fishes.begin() + static_cast<std::ptrdiff_t>(i));
    fishCount -= 1;
  }
  TellHud();
}

// ---------------------------------------------------------------- contacts

void PlayerControl::OnTrigger(Component& other) {
  GameObject* go = other.gameObject();
  switch (boat_model::ContactOf(go->tag)) {
    case boat_model::Contact::Finish:
      // The line is wide and the boat may touch it more than once; it cheers once.
      if (!isFinish) {
        // Where the glide takes the boat, so the camera that follows it sees the cheer.
        float x = finishPoint ? finishPoint->position().x : transform()->position().x;
        Particles()->StartParticle("Finish_Cheer", {x, 0, go->transform()->position().z}, kCheerTime, 0.0f);
        PlaySFX(SFX::WATER_SPLASH);
      }
      FinishGlide();
      break;
    case boat_model::Contact::Shark:
      // The shark is given the net, not the boat. It aims at the net and later finds the robbed
      // boat through it.
      if (Predator* p = gameplay::GetComponentInParent<Predator>(go))
        if (net) p->Attack(net->transform());
      break;
    case boat_model::Contact::Kraken: {
      if (Kraken* k = gameplay::GetComponentInParent<Kraken>(go)) k->Attack();
      // On the utility object, so the boat goes under even if it is switched off meanwhile.
      Chronos::Run(SinkAfterTheKraken(Ref<PlayerControl>(this)));
      break;
    }
    case boat_model::Contact::Obstacle: Hit(other, "Obs_Hit"); break;
    case boat_model::Contact::Rock: Hit(other, "Rock_Hit"); break;
    // Ends the run whatever health is left, unlike the two cases above, which cost one point each.
    case boat_model::Contact::BigRock: Sink(); break;
    case boat_model::Contact::None: break;
  }
}

void PlayerControl::Hit(Component& other, const char* effect) {
  GameObject* hit = other.gameObject();
  // Destruction waits for the end of the frame, so the position below is still good.
  Destroy(hit);
  // Lowered before DecreaseHP, which draws the bar from it. From the default 5, the fifth hit
  // brings it to 0 and loses the stage below.
  hp -= 1;
  DecreaseHP();
  PlaySFX(SFX::DESTROY);
  Particles()->StartParticle(effect, hit->transform()->position(), 2.0f, 0.0f);
  Vibrate(25);
  ShowHit();
  if (hp <= 0) {
    Particles()->StartParticle("Boat_Explode", transform()->position(), 2.0f, 0.0f);
    Stage().FinishGame(false);
  }
}

void PlayerControl::ShowHit() {
  if (CameraMovement* camera = Stage().Camera())
    if (auto* shake = camera->GetComponentInChildren<CameraShake>()) shake->Shake(CameraShake::kHitStrength, CameraShake::kHitTime);
  HitFlash* flash = GetComponent<HitFlash>();
  // Added on the first hit and found again on later ones, so hits don't pile up components.
  if (!flash) flash = gameObject()->AddComponent<HitFlash>();
  flash->Flash();
  // Rides with the boat, so it stays over it however fast it sails.
  Particles()->StartParticle("Hit_Minus", kHitLabelTime, transform());
}

// Static and given a Ref because the boat may be destroyed during the wait; the Ref is then empty
// and nothing sinks.
Sequence PlayerControl::SinkAfterTheKraken(Ref<PlayerControl> boat) {
  // The tentacles take this long to close over the boat.
  co_await WaitForSeconds(2);
  if (boat) boat->Sink();
}

void PlayerControl::Sink() {
  PlaySFX(SFX::DESTROY);
  Vibrate(50);
  // Set before DecreaseHP below, so the bar drains to empty.
  hp = 0;
  // An animator left running could write over the pose that the two tweens below set.
  if (boatAnim) boatAnim->SetEnabled(false);
  Transform* boat = boatAnim ? boatAnim->transform() : transform();
  DoLocalMoveY(boat, -1, 2);
  DoLocalRotate(boat, {0, -60, 60}, 2);
  DecreaseHP();
  Particles()->StartParticle("Boat_Explode", transform()->position(), 2.0f, 0.0f);
  // Called at once, while the 2 s sinking tweens are still playing.
  Stage().FinishGame(false);
}

void PlayerControl::FinishGlide() {
  if (net) net->SetInterpolation(RigidbodyInterpolation::Extrapolate);
  // Stops both the steering in Tick and the driving in PhysicsTick, which would otherwise work
  // against the glide.
  isFinish = true;
  if (rb) {
    // The body is frozen because tweens on the transform move the boat from here on.
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    rb->SetVelocity(Vec3(0));
    rb->SetAngularVelocity(Vec3(0));
  }
  // Takes out yaw and lean but keeps the constant pitch.
  DoRotate(transform(), {kPitch, 0, 0}, 0.3f);
  // Without a dock to glide to the boat stops where it is; the sale still follows.
  if (!finishPoint)
    Log::Error("boat \"" + gameObject()->name + "\" crossed the finish line but the stage has no finishPoint");
  // With the boat's own position as the dock the tweens lead nowhere, yet they still take their
  // time before the sale starts.
  StartSequence(this, Dock(finishPoint ? finishPoint->position() : transform()->position()));
}

Sequence PlayerControl::Dock(Vec3 dock) {
  // Not awaited: the boat lines up sideways in the first second while the 5 s run along z goes on.
  // Its height is left alone.
  DoMoveX(transform(), dock.x, 1).SetEase(Ease::Linear);
  co_await DoMoveZ(transform(), dock.z, 5).SetEase(Ease::Linear);
  co_await MeetTheBuyer();
}

// ---------------------------------------------------------------- the sale

void PlayerControl::SpawnCharacter() { StartSequence(this, MeetTheBuyer()); }

// The fisherman steps off the boat, walks to the stall, turns to the buyer
// and sells the catch.
Sequence PlayerControl::MeetTheBuyer() {
  if (!character.tmpl || !character.tmpl->root() || !sellPoint) {
    // Without the fisherman there is no sale, but the boat made it: the stage is won.
    Log::Error("boat \"" + gameObject()->name + "\" has no fisherman template or the stage no sellPoint");
    Stage().FinishGame(true);
    co_return;
  }
  GameObject* spawned = Instantiate(*character.tmpl->root(), Stage().Root(*this));
  // May be empty, so each later use of anim is guarded and the sale goes on without animation.
  anim = spawned->GetComponent<Animator>();
  Vec3 boat = transform()->position();
  Ref<Transform> man(spawned->transform());
  man->SetPosition({boat.x - 2, 0.5f, boat.z});
  // Must come before SellFish, which reads the fisherman back from the stage.
  Stage().SetPlayer(man.get());
  if (CameraMovement* camera = Stage().Camera()) camera->FinishCamera();
  Vec3 goal = sellPoint->position();
  // The walk takes 1.5 s whatever the distance. It is started here and awaited only after he has
  // been turned to face his goal.
  Tween walk = DoMove(man.get(), goal, 1.5f).SetEase(Ease::Linear);
  man->LookAt(goal);
  co_await walk;
  if (anim) anim->Play("Idle");
  co_await DoRotate(man.get(), {0, 0, 0}, 0.3f);
  co_await SellFish();
}

// Throws the catch fish by fish, plays one of three endings by the trader's mood, then wins the
// stage. Expects the fisherman to be set as the stage's player; without him the fish are still
// paid for but not thrown.
Sequence PlayerControl::SellFish() {
  Ref<Transform> player(Stage().Player());
  if (!aquarium && fishCount > 0)
    Log::Error("boat \"" + gameObject()->name + "\": the stage has no aquarium; the catch is paid for but stays ashore");
  // Both bounds are read anew on each pass, because the catch can shrink during the wait at the
  // end of the loop.
  for (int i = 0; i < fishCount && i < static_cast<int>(fishes.size()); ++i) {
    GameObject* fish = fishes[static_cast<size_t>(i)].get();
    if (fish && player) {
      Transform* f = fish->transform();
      // Placing the fish relative to the fisherman, shrunk to nothing, makes it seem to come out
      // of his hands. The jump below starts from this spot.
      f->SetParent(player.get());
      f->localScale = Vec3(0);
      f->SetRotation(Identity());
      f->localPosition = {0, 0.8f, -0.3f};
    }
    // Outside the checks on the fish, so an entry whose object has gone is still paid for.
    Stage().SellOneFish();
    if (player) Particles()->StartParticle("SellFish", 0.917f, player.get());
    PlaySFX(SFX::BUY);
    if (fish && player) {
      Transform* f = fish->transform();
      if (aquarium) {
        Tween jump = DoJump(f, aquarium->position(), 2.5f, 1, 0.6f).SetEase(Ease::Linear);
        StartSequence(this, SplashDown(jump, Ref<GameObject>(fish)));
      }
      DoScale(f, Vec3(1), 0.3f);
      // Moved over while still in flight. Without an aquarium the fish stays with the fisherman.
      if (aquarium) f->SetParent(aquarium.get(), true);
    }
    // A jump lasts 0.6 s and a new one starts every 0.15 s, so about four fish are in the air at
    // once.
    co_await WaitForSeconds(0.15f);
  }
  if (CameraMovement* camera = Stage().Camera()) camera->AquariumCamera();
  // The ending for a trader who is neither pleased nor failed; the other two are handled after it.
  if (!Stage().TraderFailed() && !Stage().TraderPleased() && player) {
    DoRotate(player.get(), {0, -90, 0}, 0.2f);
    co_await WaitForSeconds(0.2f);
    if (anim) anim->Play("Walk");
    if (player && resultPoint) StartSequence(this, StepUpToTheResult(player));
    // Matches the step beside it, 0.5 s of walking plus 0.3 s of turning, so \"Happy\" follows the
    // \"Idle\" played there instead of being replaced by it.
    co_await WaitForSeconds(0.8f);
    if (anim) anim->Play("Happy");
  }
  Transform* seller = Stage().Seller();
  // Without an animator the effects fall back to the stage's player, which may itself be empty.
  Transform* man = anim ? anim->transform() : player.get();
  if (Stage().TraderPleased()) {
    if (anim) anim->Play("Happy");
    if (man) Particles()->StartParticle("HappyChar", 0.0f, man);
    if (seller) Particles()->StartParticle("Happy", 0.0f, seller);
  } else if (Stage().TraderFailed()) {
    if (anim) anim->Play("Sad");
    if (man) Particles()->StartParticle("SadChar", 0.0f, man);
    if (seller) Particles()->StartParticle("Angry", 0.0f, seller);
  }
  // Reaching the sale wins the stage even when the trader has failed.
  Stage().FinishGame(true);
  if (resultPoint && Stage().stage()) {
    Vec3 at = resultPoint->position();
    Transform* root = Stage().Root(*this);
    // For a result point at x 10 the two bursts stand at 11.5 and 8.5.
    Particles()->StartParticle("Confetti_Direct", at + Vec3(1.5f, 0, 0), 0.0f, root);
    Particles()->StartParticle("Confetti_Direct", at - Vec3(1.5f, 0, 0), 0.0f, root);
  }
  PlaySFX(SFX::FINISH);
  PlaySFX(SFX::FINISH_HOLE);
  co_await WaitForSeconds(1.5f);
  if (CameraMovement* camera = Stage().Camera()) camera->ResultCamera();
}

// Runs beside the sale: each fish lands in the tank while the next is thrown.
Sequence PlayerControl::SplashDown(Tween jump, Ref<GameObject> fish) {
  co_await jump;
  PlaySFX(SFX::WATER_SPLASH);
  // The fish may have been destroyed in flight. The sound has played by then, but the splash needs
  // its position.
  if (!fish) co_return;
  Particles()->StartParticle("Water_Splash", fish->transform()->position(), 2.0f, 0.0f);
  fish->SendMessage("AquariumMove");
}

// Runs beside the sale, which waits for the fisherman's happy turn meanwhile.
Sequence PlayerControl::StepUpToTheResult(Ref<Transform> man) {
  // The caller has checked both man and resultPoint. After the move man is tested again, as he may
  // have gone meanwhile.
  co_await DoMove(man.get(), resultPoint->position(), 0.5f).SetEase(Ease::Linear);
  if (anim) anim->Play("Idle");
  if (man) DoRotate(man.get(), {0, 0, 0}, 0.3f);
}

// The stage reference is not listed here: LevelController sets it in code when it wires up a new
// boat.
void PlayerControl::Fields(FieldTable<PlayerControl>& t) {
  t.Add("boatAnim", &PlayerControl::boatAnim);
  t.Add("turnSpeed", &PlayerControl::turnSpeed);
  t.Add("speed", &PlayerControl::speed);
  t.Add("net", &PlayerControl::net);
  t.Add("water", &PlayerControl::water);
  t.Add("turnInput", &PlayerControl::turnInput);
  t.Add("startX", &PlayerControl::startX);
  t.Add("deltaX", &PlayerControl::deltaX);
  t.Add("screenX", &PlayerControl::screenX);
  t.Add("hp", &PlayerControl::hp);
  t.Add("rb", &PlayerControl::rb);
  t.Add("finishPoint", &PlayerControl::finishPoint);
  t.Add("sellPoint", &PlayerControl::sellPoint);
  t.Add("aquarium", &PlayerControl::aquarium);
  t.Add("resultPoint", &PlayerControl::resultPoint);
  t.Add("ropeAttach", &PlayerControl::ropeAttach);
  t.Add("character", &PlayerControl::character);
  t.Add("isHold", &PlayerControl::isHold);
  t.Add("isDie", &PlayerControl::isDie);
  t.Add("isFinish", &PlayerControl::isFinish);
  t.Add("fishCount", &PlayerControl::fishCount);
  t.Add("fishes", &PlayerControl::fishes);
  t.Add("anim", &PlayerControl::anim);
  t.Add("hpFill", &PlayerControl::hpFill);
  t.Add("hpFillWhite", &PlayerControl::hpFillWhite);
  t.Message("DecreaseHP", &PlayerControl::DecreaseHP);
  t.Message("RemoveRandomFish", &PlayerControl::RemoveRandomFish);
  t.Message("SpawnCharacter", &PlayerControl::SpawnCharacter);
}

}  // namespace trawl
