#include "core/game_manager.h"

#include <cmath>
#include <string>

#include "core/const.h"
#include "core/debug_util.h"
#include "core/economy.h"
#include "core/prefs_ext.h"
#include "core/ui_manager.h"
#include "effects/screen_optimizer.h"
#include "gameplay/camera_movement.h"
#include "gameplay/level_controller.h"
#include "gameplay/skin_preview.h"
#include "platform/device.h"
#include "platform/fields.h"
#include "platform/heap.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/resources.h"

namespace trawl {

// Turns a horizontal angle into the vertical one that gives the same width of view: halve it,
// divide its tangent by the aspect, then double the arc tangent. With 40 degrees and an aspect of
// 0.5625, tan(20) is 0.364, divided it is 0.647, and the result is about 65.8 degrees. The aspect
// must not be zero.
float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  return 2.0f * std::atan(std::tan(hFOVInDeg * 0.017453292f * 0.5f) / aspectRatio) * 57.29578f;
}

void GameManager::FirstTick() {
  if (cam) cam->fieldOfView = CalcVertivalFOV(height, cam->aspect());
}

Sequence GameManager::Preload() {
  Device& device = Engine::Get().Service<Device>();
  device.targetFrameRate = 60;
  device.multiTouchEnabled = false;
  device.neverSleep = true;

  // The save-failure toast goes over every screen; a failure found while
  // reading the progress below is shown as soon as it is up.
  auto& store = Engine::Get().Service<ResourceStore>();
  if (auto* ui = FindObjectOfType<UIManager>(true); ui && ui->canvas) {
    if (auto t = store.LoadTemplate("Prefabs/UI/SaveNotice")) Instantiate(*t->root(), ui->canvas.get());
    else Log::Error("the template \"Prefabs/UI/SaveNotice\" is missing or broken; save failures are only logged");
  }

  ledger.Load();

  if (auto t = store.LoadTemplate(std::string(Const::RENDER_PATH) + "CameraShop")) {
    GameObject* rig = Instantiate(*t->root());
    skinPreview = rig->GetComponentInChildren<SkinPreview>(true);
  }
  if (auto t = store.LoadTemplate(std::string(Const::RENDER_PATH) + "CameraNew")) {
    GameObject* rig = Instantiate(*t->root());
    getSkin = rig->GetComponentInChildren<GetSkin>(true);
  }

  StartSequence(this, LoadLevel());
  co_await WaitForPhysicsTick();
}

namespace {

void PlaceCameraForPlay(Transform* camera, Transform* rig) {
  const Vec3 start{3, 15, -19};
  // The camera rides on the rig, which stands wherever the last stage left it
  // (at the dock after a win). Moving the camera alone would leave that
  // distance in its offset from the rig, and every later stage would be
  // framed from far off, looking at fog. Moving the rig keeps the camera
  // where it sits at boot relative to the rig.
  bool carried = false;
  for (Transform* t = camera->parent(); rig && t; t = t->parent()) carried = carried || t == rig;
  if (carried) rig->SetPosition(rig->position() + (start - camera->position()));
  else camera->SetPosition(start);
  camera->SetEulerAngles({30, -5, 0});
}

}  // namespace

void GameManager::StopOnBrokenContent(const std::string& what) {
  Log::Error(what);
  // The transition would wait for a stage that never comes: stop the game
  // the way a broken screen stops the boot, naming the file.
  if (UIManager* ui = UIManager::Instance(); ui && ui->bootError.empty()) ui->bootError = what;
}

Sequence GameManager::LoadLevel() {
  IsGameplay = false;
  TempMoney = 0;
  if (camMove) camMove->ResetCamera();
  if (cam) PlaceCameraForPlay(cam->transform(), camMove ? camMove->transform() : nullptr);

  if (LevelController) {
    Destroy(LevelController->gameObject());
  } else {
    environment = GameObject::Create("Environment");
  }

  int n = Level() <= Const::TOTAL_LEVEL ? Level() : Random::Range(1, 30);
  co_await WaitForPhysicsTick();

  if (environment) Destroy(environment.get());
  // The stage left is gone by this tick. Its pages go back before the next
  // stage is built: a long session then holds what its current stage needs,
  // not the most that the largest stage played so far ever needed.
  ReturnFreeHeap();

  CurrLevel = n;
  DebugUtil::LogWarning(std::string(Const::STAGE_PATH) + std::to_string(n));

  auto& store = Engine::Get().Service<ResourceStore>();
  std::string stagePath = std::string(Const::STAGE_PATH) + std::to_string(n);
  auto stage = store.LoadTemplate(stagePath);
  if (!stage) {
    // Content fault: without the stage there is nothing to play.
    std::string why = store.WhyNot(stagePath, ResourceKind::Template);
    StopOnBrokenContent("stage template \"" + stagePath + "\" is missing or broken" + (why.empty() ? "" : ": " + why));
    co_return;
  }
  environment = Instantiate(*stage->root(), objectParent.get());
  // The stage is its objects now. Its template would only sit beside them
  // (and push the prefabs every stage uses out of the cache); a later visit
  // reads it again.
  store.Release(stagePath);
  stage.reset();
  co_await WaitForPhysicsTick();

  LevelController = environment ? environment->GetComponent<trawl::LevelController>() : nullptr;
  if (!LevelController) {
    StopOnBrokenContent("stage template \"" + stagePath + "\" (" +
                        store.FileFor(stagePath, ResourceKind::Template).string() + ") has no LevelController on its root");
    co_return;
  }
  if (auto player = store.LoadTemplate("Prefabs/Player/Player")) {
    GameObject* p = Instantiate(*player->root(), LevelController->transform());
    p->transform()->SetPosition({0, 0, 0});
  } else {
    std::string why = store.WhyNot("Prefabs/Player/Player", ResourceKind::Template);
    StopOnBrokenContent("player template \"Prefabs/Player/Player\" is missing or broken" +
                        (why.empty() ? "" : ": " + why));
    co_return;
  }
  LevelController->Bind(this);
  LevelController->Init();
  co_await WaitForPhysicsTick();
}

void GameManager::FinishGame(bool win) {
  if (!IsGameplay) return;
  IsGameplay = false;
  tempBanked = false;
  if (IFinishGame) StopSequence(IFinishGame);
  IFinishGame = StartSequence(this, _FinishGame(win));
}

Sequence GameManager::_FinishGame(bool win) {
  if (win) {
    TempMoney = economy::AddCoins(TempMoney, ledger.WinBonus());
    winPending = true;
    co_await WaitForSeconds(1.5f);
    UIManager::Instance()->UIState(UISTATE::WIN, 0);
    co_await WaitForSeconds(1.0f);
    // The win screen's button may have settled it already.
    SettlePendingWin();
  } else {
    co_await WaitForSeconds(1.0f);
    UIManager::Instance()->UIState(UISTATE::LOSE, 0);
  }
}

// The coins are banked with the level, so no moment exists at which one is
// saved and the other is not; the coin flight on the result screen only
// moves what the counter shows.
void GameManager::AddLatestLevel() {
  ledger.SettleWin(tempBanked ? 0 : TempMoney);
  tempBanked = true;
  winPending = false;
}

void GameManager::SettlePendingWin() {
  if (winPending) AddLatestLevel();
}

void GameManager::BankTempMoney() {
  if (tempBanked) return;
  ledger.BankCoins(TempMoney);
  tempBanked = true;
}

void GameManager::SettleLoss(int coins) {
  TempMoney = coins;
  BankTempMoney();
}

void GameManager::SaveSkinBought() { ledger.SaveSkinBought(); }

void GameManager::LoadSkinBought() { ledger.LoadSkinBought(); }

void GameManager::SaveWeaponBought() {
  for (size_t i = 0; i < weaponBought.size(); ++i)
    PrefsExt::SetBool("SaveWeaponBought" + std::to_string(i), weaponBought[i]);
}

void GameManager::LoadWeaponBought() {
  // The vector's size decides what is read, so an empty one loads nothing; it has to be sized
  // beforehand.
  for (size_t i = 0; i < weaponBought.size(); ++i)
    weaponBought[i] = PrefsExt::GetBool("SaveWeaponBought" + std::to_string(i), weaponBought[i]);
}

void GameManager::Fields(FieldTable<GameManager>& t) {
  t.Add("cam", &GameManager::cam);
  t.Add("camMove", &GameManager::camMove);
  t.Add("environment", &GameManager::environment);
  t.Add("objectParent", &GameManager::objectParent);
  t.Add("disableUIGameplay", &GameManager::disableUIGameplay);
  t.Add("isCallToAction", &GameManager::isCallToAction);
  t.Add("isTraderFail", &GameManager::isTraderFail);
  t.Add("isTraderSuccess", &GameManager::isTraderSuccess);
  t.Add("height", &GameManager::height);
  t.Add("skinPreview", &GameManager::skinPreview);
  t.Add("getSkin", &GameManager::getSkin);
  t.Add("optimizer", &GameManager::optimizer);
  t.Property("skinBought", [](GameManager& g) { return g.skinBought; });
  t.Add("weaponBought", &GameManager::weaponBought);
  t.Add("LevelController", &GameManager::LevelController);
  t.Add("TempMoney", &GameManager::TempMoney);
  t.Add("CurrLevel", &GameManager::CurrLevel);
  t.Add("Player", &GameManager::Player);
  t.Add("Finish", &GameManager::Finish);
  t.Add("IsGameplay", &GameManager::IsGameplay);
  t.Property("IFinishGame", [](GameManager& g) { return g.IFinishGame.running(); });
  t.Property("userData", [](GameManager& g) { return g.userData.ToJson(); });
  // What the saved record holds each value to, a script's `set` is held to.
  auto ranged = [](const char* key) { return UserData::RangeOf(key); };
  t.Property("Vibrate", &GameManager::Vibrate, &GameManager::SetVibrate);
  t.Property("Sound", &GameManager::Sound, &GameManager::SetSound);
  t.Property("BGM", &GameManager::BGM, &GameManager::SetBGM);
  t.Property("Money", &GameManager::Money, &GameManager::SetMoney).Range(ranged("money"));
  t.Property("Level", &GameManager::Level, &GameManager::SetLevel).Range(ranged("level"));
  t.Property("TotalSkin", &GameManager::TotalSkin, &GameManager::SetTotalSkin).Range(ranged("totalSkin"));
  t.Property("SkinUsed", &GameManager::SkinUsed, &GameManager::SetSkinUsed).Range(ranged("skinUsed"));
  t.Property("UpgradeIncome", &GameManager::UpgradeIncome, &GameManager::SetUpgradeIncome).Range(ranged("upgradeIncome"));
  t.Property("UpgradeRange", &GameManager::UpgradeRange, &GameManager::SetUpgradeRange).Range(ranged("upgradeRange"));
  t.Property("SkinUnlock", &GameManager::SkinUnlock, &GameManager::SetSkinUnlock).Range(ranged("skinUnlock"));
  t.Property("WinLevel", &GameManager::WinLevel, &GameManager::SetWinLevel).Range(ranged("winLevel"));
  t.Property("Tutorial", &GameManager::Tutorial, &GameManager::SetTutorial);
}

}  // namespace trawl
