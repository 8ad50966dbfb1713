/*
 * Turns a freshly cloned stage into a playable one. Init looks up the finish and the player's skin
 * component in the stage's children, starts the boat change and scatters the fish in the same
 * call. The boat is wired up later, because the skin change waits for a physics tick before it
 * searches for the new boat, so playerControl can still be empty after Init returns. The game,
 * once bound or looked up, is kept and shared by every later call through Session.
 */
#include "gameplay/level_controller.h"

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "gameplay/fish_movement.h"
#include "gameplay/player_control.h"
#include "gameplay/player_skin.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/physics/rope_attachment.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "screens/ui_gameplay.h"

namespace trawl {

namespace {
void ContentError(const LevelController& lc, const std::string& what) {
  Log::Error("stage \"" + lc.gameObject()->name + "\": " + what);
}
}  // namespace

void Finish::Fields(FieldTable<Finish>& t) {
  t.Add("finishPoint", &Finish::finishPoint);
  t.Add("sellPoint", &Finish::sellPoint);
  t.Add("aquarium", &Finish::aquarium);
  t.Add("resultPoint", &Finish::resultPoint);
  t.Add("seller", &Finish::seller);
}

void LevelController::Bind(GameManager* game) { game_ = game; }

// A game given through Bind wins; otherwise the single instance is looked up on first use and
// kept. A later Bind still replaces it.
StageSession LevelController::Session() {
  if (!game_) game_ = GameManager::Instance();
  return StageSession(game_.get(), this);
}

// An empty result is not kept for good: each call looks again until the HUD exists.
UIGameplay* LevelController::Hud() {
  if (!hud_) hud_ = GameHud();
  return hud_.get();
}

UIGameplay* LevelController::GameHud() {
  // Found, never made: a screen manager made on the spot would start a boot.
  UIManager* ui = FindObjectOfType<UIManager>(true);
  return ui ? dynamic_cast<UIGameplay*>(ui->uiGameplay.get()) : nullptr;
}

void LevelController::Init() {
  GameManager* gm = Session().game();
  finish = GetComponentInChildren<trawl::Finish>(true);
  playerSkin = GetComponentInChildren<trawl::PlayerSkin>(true);
  // Written even when there is no finish, so the game does not keep a marker from an earlier
  // stage.
  if (gm) gm->Finish = finish ? finish->transform() : nullptr;
  if (!finish) ContentError(*this, "no Finish in the stage; the boat has nowhere to go");
  if (playerSkin) StartSequence(this, _ChangeSkin(gm ? gm->SkinUsed() : 0));
  else ContentError(*this, "no PlayerSkin in the player clone; there is no boat");
  SpawnFish();
}

// Needs finish, which Init looks up first. A count of zero or less, or a stage without a finish,
// spawns nothing.
void LevelController::SpawnFish() {
  if (fishTotal <= 0) return;
  if (!finish) return;
  if (fishType.empty()) {
    ContentError(*this, "fishTotal is " + std::to_string(fishTotal) + " but fishType is empty");
    return;
  }
  int total = fishTotal;
  if (total > fishLimit) {
    ContentError(*this, "fishTotal is " + std::to_string(fishTotal) + "; a stage spawns at most " +
                            std::to_string(fishLimit) + " fish");
    total = fishLimit;
  }
  float finishZ = finish->transform()->position().z;
  for (int n = 0; n < total; ++n) {
    // Fish start 30 units down the course and reach as far as the finish line.
    float z = Random::Range(30.0f, finishZ);
    // Each fish draws its own kind. The draw relies on the integer Range leaving out its upper
    // bound, as size() would be past the last entry.
    const TemplateRef& kind = fishType[static_cast<size_t>(Random::Range(0, static_cast<int>(fishType.size())))];
    if (!kind.tmpl || !kind.tmpl->root()) {
      GameManager::StopOnBrokenContent("stage \"" + gameObject()->name + "\": fishType template \"" + kind.path +
                                       "\" is missing or broken");
      // Fish already placed by earlier passes stay in the stage.
      return;
    }
    GameObject* fish = Instantiate(*kind.tmpl->root(), transform());
    if (auto* swim = fish->GetComponent<FishMovement>()) swim->stage = this;
    // Whole-number lanes from -15 to 14.
    float x = static_cast<float>(Random::Range(-15, 15));
    // For example, a fish at z 99 starts at height 0, one at z 100 at -1.5.
    fish->transform()->SetPosition({x, SpawnY(z), z});
    fish->SendMessage("SetPos", finishZ);
  }
}

void LevelController::ChangeSkin(int id) { StartSequence(this, _ChangeSkin(id)); }

Sequence LevelController::_ChangeSkin(int id) {
  if (!playerSkin) co_return;
  playerSkin->ChangeSkin(id);
  // The old boat is gone by the next physics tick, so the search finds the new one.
  co_await WaitForPhysicsTick();
  // The skin component may have gone during the wait, so it is tested again before it is used.
  if (!playerSkin) co_return;
  playerControl = GetComponentInChildren<trawl::PlayerControl>(true);
  if (!playerControl) {
    ContentError(*this, "boat skin " + std::to_string(id) + " has no PlayerControl");
    co_return;
  }
  playerControl->stage = this;
  playerControl->net = playerSkin->net;
  // The rope belongs to the player and outlives a skin change, so it has to be tied to each new
  // boat.
  if (playerSkin->ropeAttachment) playerSkin->ropeAttachment->SetTarget(playerControl->ropeAttach.get());
  if (GameManager* gm = Session().game()) gm->Player = playerControl->transform();
  if (finish) {
    playerControl->finishPoint = finish->finishPoint;
    playerControl->sellPoint = finish->sellPoint;
    playerControl->aquarium = finish->aquarium;
    playerControl->resultPoint = finish->resultPoint;
  }
}

void LevelController::Fields(FieldTable<LevelController>& t) {
  t.Add("fishTotal", &LevelController::fishTotal);
  t.Add("fishType", &LevelController::fishType);
  t.Add("playerControl", &LevelController::playerControl);
  t.Add("playerSkin", &LevelController::playerSkin);
  t.Add("finish", &LevelController::finish);
  t.Message("Init", &LevelController::Init);
  t.Message("ChangeSkin", &LevelController::ChangeSkin);
}

PlayerControl* StageBoat(const GameManager* gm) {
  return gm && gm->LevelController ? gm->LevelController->playerControl.get() : nullptr;
}

}  // namespace trawl
