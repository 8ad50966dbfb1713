#include "gameplay/level_controller.h"

#include "core/game_manager.h"

namespace trawl {

void Finish::Fields(FieldTable<Finish>& t) { t.Add("markers", &Finish::markers); }

void LevelController::Init() {
  GameManager* gm = GameManager::Instance();
  finish = GetComponentInChildren<trawl::Finish>(true);
  gm->Finish = finish ? finish->transform() : nullptr;
  // The player template was cloned under this stage; its root is the boat for now.
  for (Transform* ch : transform()->children())
    if (ch->gameObject()->CompareTag("Player")) gm->Player = ch;
}

void LevelController::Fields(FieldTable<LevelController>& t) {
  t.Add("fishTotal", &LevelController::fishTotal);
  t.Add("fishType", &LevelController::fishType);
  t.Add("finish", &LevelController::finish);
  t.Message("Init", &LevelController::Init);
}

}  // namespace trawl
