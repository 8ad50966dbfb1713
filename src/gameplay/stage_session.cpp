/*
 * Gives a component a view of its game and stage through two raw pointers, either of which may be
 * null. Of and Current build the view, and the other methods follow the pointers on the spot.
 * Without the game, its queries give null, 0 or false and its actions do nothing.
 */
#include "gameplay/stage_session.h"

#include "core/game_manager.h"
#include "gameplay/camera_movement.h"
#include "gameplay/feedback.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_control.h"
#include "screens/ui_gameplay.h"

namespace trawl {

StageSession StageSession::Of(const Component& c) {
  if (LevelController* lc = gameplay::GetComponentInParent<LevelController>(c.gameObject())) return lc->Session();
  return Current();
}

StageSession StageSession::Current() {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->LevelController) return gm->LevelController->Session();
  // gm may be null here too, which leaves a session with neither pointer set.
  return StageSession(gm, nullptr);
}

PlayerControl* StageSession::Boat() const { return stage_ ? stage_->playerControl.get() : nullptr; }

Transform* StageSession::Player() const { return game_ ? game_->Player.get() : nullptr; }

CameraMovement* StageSession::Camera() const { return game_ ? game_->camMove.get() : nullptr; }

bool StageSession::Playing() const { return game_ && game_->IsGameplay; }

int StageSession::NetCapacity() const { return game_ ? game_->NetCapacity() : 0; }

void StageSession::FinishGame(bool win) const {
  if (game_) game_->FinishGame(win);
}

void StageSession::TellHud(int fish) const {
  // Without a stage the HUD comes from LevelController's static lookup.
  UIGameplay* hud = stage_ ? stage_->Hud() : LevelController::GameHud();
  if (hud && game_) hud->ShowCatch(fish, NetCapacity(), game_->isTraderFail);
}

void StageSession::SetPlayer(Transform* man) const {
  if (game_) game_->Player = man;
}

Transform* StageSession::Root(const Component& boat) const {
  return stage_ ? stage_->transform() : boat.transform()->root();
}

Transform* StageSession::Seller() const { return stage_ && stage_->finish ? stage_->finish->seller.get() : nullptr; }

void StageSession::SellOneFish() const {
  // SellFish takes the running coins and its result replaces TempMoney, so it must not be added on
  // top.
  if (game_) game_->TempMoney = game_->ledger.SellFish(game_->TempMoney);
}

bool StageSession::TraderFailed() const { return game_ && game_->isTraderFail; }

bool StageSession::TraderPleased() const { return game_ && game_->isTraderSuccess; }

}  // namespace trawl
