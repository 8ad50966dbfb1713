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
#include "platform/log.h"
#include "platform/random.h"
#include "platform/render/camera.h"
#include "platform/resources.h"

namespace trawl {

float GameManager::CalcVertivalFOV(float hFOVInDeg, float aspectRatio) {
  return 2.0f * std::atan(std::tan(hFOVInDeg * 0.017453292f * 0.5f) / aspectRatio) * 57.29578f;
}

void GameManager::FirstTick() {
  if (cam) cam->fieldOfView = CalcVertivalFOV(height, cam->aspect());
}

Sequence GameManager::Preload() {
  Device& device = Engine::Get().Service<Device>();
  device.targetFrameRate = UIManager::kPlayFrameRate;
  device.multiTouchEnabled = false;
  device.neverSleep = true;

  // The save-failure toast goes over every screen; a failure found while
  // reading the progress below is shown as soon as it is up.
  auto& store = Engine::Get().Service<ResourceStore>();
  if (auto* ui = FindObjectOfType<UIManager>(true); ui && ui->canvas) {
    if (auto t = store.LoadTemplate("Prefabs/UI/SaveNotice")) Instantiate(*t->root(), ui->canvas.get());
    else Log::Error("the template \"Prefabs/UI/SaveNotice\" is missing or broken; save failures are only logged");
  }

  userData = UserData::Load();

  skinBought.assign(6, false);
  skinBought[0] = true;
  LoadSkinBought();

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

Sequence GameManager::LoadLevel() {
  IsGameplay = false;
  TempMoney = 0;
  if (camMove) camMove->ResetCamera();
  if (cam) {
    cam->transform()->SetPosition({3, 15, -19});
    cam->transform()->SetEulerAngles({30, -5, 0});
  }

  if (LevelController) {
    Destroy(LevelController->gameObject());
  } else {
    environment = GameObject::Create("Environment");
  }

  int n = Level() <= Const::TOTAL_LEVEL ? Level() : Random::Range(1, 30);
  co_await WaitForPhysicsTick();

  if (environment) Destroy(environment.get());

  CurrLevel = n;
  DebugUtil::LogWarning(std::string(Const::STAGE_PATH) + std::to_string(n));

  auto& store = Engine::Get().Service<ResourceStore>();
  std::string stagePath = std::string(Const::STAGE_PATH) + std::to_string(n);
  auto stage = store.LoadTemplate(stagePath);
  if (!stage) {
    // Content fault: without the stage there is nothing to play.
    Log::Error("stage template \"" + stagePath + "\" is missing or broken");
    co_return;
  }
  environment = Instantiate(*stage->root(), objectParent.get());
  co_await WaitForPhysicsTick();

  LevelController = environment ? environment->GetComponent<trawl::LevelController>() : nullptr;
  if (!LevelController) {
    Log::Error("stage template \"" + stagePath + "\" has no LevelController on its root");
    co_return;
  }
  if (auto player = store.LoadTemplate("Prefabs/Player/Player")) {
    GameObject* p = Instantiate(*player->root(), LevelController->transform());
    p->transform()->SetPosition({0, 0, 0});
  } else {
    Log::Error("player template \"Prefabs/Player/Player\" is missing or broken");
  }
  LevelController->Init();
  co_await WaitForPhysicsTick();
}

void GameManager::FinishGame(bool win) {
  if (!IsGameplay) return;
  IsGameplay = false;
  if (IFinishGame) StopSequence(IFinishGame);
  IFinishGame = StartSequence(this, _FinishGame(win));
}

Sequence GameManager::_FinishGame(bool win) {
  if (win) {
    TempMoney = economy::AddCoins(TempMoney, economy::WinBonus(UpgradeIncome()));
    co_await WaitForSeconds(1.5f);
    UIManager::Instance()->UIState(UISTATE::WIN, 0);
    co_await WaitForSeconds(1.0f);
    AddLatestLevel();
  } else {
    co_await WaitForSeconds(1.0f);
    UIManager::Instance()->UIState(UISTATE::LOSE, 0);
  }
}

void GameManager::AddLatestLevel() {
  SetLevel(Level() + 1);
  SetWinLevel(WinLevel() + 1);
}

void GameManager::SaveSkinBought() {
  for (size_t i = 0; i < skinBought.size(); ++i) PrefsExt::SetBool("SaveSkinBought" + std::to_string(i), skinBought[i]);
}

void GameManager::LoadSkinBought() {
  for (size_t i = 0; i < skinBought.size(); ++i)
    skinBought[i] = PrefsExt::GetBool("SaveSkinBought" + std::to_string(i), skinBought[i]);
}

void GameManager::SaveWeaponBought() {
  for (size_t i = 0; i < weaponBought.size(); ++i)
    PrefsExt::SetBool("SaveWeaponBought" + std::to_string(i), weaponBought[i]);
}

void GameManager::LoadWeaponBought() {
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
  t.Add("skinBought", &GameManager::skinBought);
  t.Add("weaponBought", &GameManager::weaponBought);
  t.Add("LevelController", &GameManager::LevelController);
  t.Add("TempMoney", &GameManager::TempMoney);
  t.Add("CurrLevel", &GameManager::CurrLevel);
  t.Add("Player", &GameManager::Player);
  t.Add("Finish", &GameManager::Finish);
  t.Add("IsGameplay", &GameManager::IsGameplay);
  t.Property("IFinishGame", [](GameManager& g) { return g.IFinishGame.running(); });
  t.Property("userData", [](GameManager& g) { return g.userData.ToJson(); });
  t.Property("Vibrate", &GameManager::Vibrate, &GameManager::SetVibrate);
  t.Property("Sound", &GameManager::Sound, &GameManager::SetSound);
  t.Property("BGM", &GameManager::BGM, &GameManager::SetBGM);
  t.Property("Money", &GameManager::Money, &GameManager::SetMoney);
  t.Property("Level", &GameManager::Level, &GameManager::SetLevel);
  t.Property("TotalSkin", &GameManager::TotalSkin, &GameManager::SetTotalSkin);
  t.Property("SkinUsed", &GameManager::SkinUsed, &GameManager::SetSkinUsed);
  t.Property("UpgradeIncome", &GameManager::UpgradeIncome, &GameManager::SetUpgradeIncome);
  t.Property("UpgradeRange", &GameManager::UpgradeRange, &GameManager::SetUpgradeRange);
  t.Property("SkinUnlock", &GameManager::SkinUnlock, &GameManager::SetSkinUnlock);
  t.Property("WinLevel", &GameManager::WinLevel, &GameManager::SetWinLevel);
  t.Property("Tutorial", &GameManager::Tutorial, &GameManager::SetTutorial);
}

}  // namespace trawl
