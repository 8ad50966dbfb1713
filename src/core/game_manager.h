#pragma once
// Runs the course of each game: camera fit, boot preparation, stage loading,
// finishing with a win or a loss, and the saved-progress properties.
#include <vector>

#include "core/progress_ledger.h"
#include "core/singleton_component.h"
#include "core/user_data.h"
#include "platform/sequence.h"

namespace trawl {

class Camera;
class CameraMovement;
class SkinPreview;
class GetSkin;
// Inside GameManager a member of the same name hides this type, which is why the member's
// declaration spells it with trawl::.
class LevelController;
class ScreenOptimizer;

class GameManager : public SingletonComponent<GameManager> {
 public:
  Ref<Camera> cam;
  Ref<CameraMovement> camMove;
  // Everything saved goes through the ledger; the record and the skin flags
  // keep their old names here for the gameplay, the driver and the scripts.
  ProgressLedger ledger;
  UserData& userData = ledger.record;
  Ref<GameObject> environment;
  Ref<Transform> objectParent;
  bool disableUIGameplay = false;
  bool isCallToAction = false;
  bool isTraderFail = false;
  bool isTraderSuccess = false;
  float height = 40;
  Ref<SkinPreview> skinPreview;
  Ref<GetSkin> getSkin;
  Ref<ScreenOptimizer> optimizer;  // the frame-rate governor; the game itself never arms it
  SequenceHandle IFinishGame;
  std::vector<bool>& skinBought = ledger.skinBought;
  std::vector<bool> weaponBought;

  // Run-time facts of the current game (never stored).
  Ref<trawl::LevelController> LevelController;
  int TempMoney = 0;
  int CurrLevel = 0;
  Ref<Transform> Player;
  Ref<Transform> Finish;
  bool IsGameplay = false;
  // A won game whose level and coins are not settled yet.
  bool winPending = false;
  // This game's TempMoney is in the saved money already.
  bool tempBanked = false;

  void FirstTick() override;
  static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);

  Sequence Preload();
  Sequence LoadLevel();
  // A stage (or what it is built from) that cannot be played: logged, and
  // the game stops with it as a boot error.
  static void StopOnBrokenContent(const std::string& what);
  void FinishGame(bool win);
  Sequence _FinishGame(bool win);
  // Settles the won stage: the level and the win count advance and
  // TempMoney is banked, in one save.
  void AddLatestLevel();
  // Settles the won stage now if it still waits for its level advance.
  void SettlePendingWin();
  // Banks TempMoney into the saved money unless it is there already.
  void BankTempMoney();
  // A lost game pays `coins` whatever the catch earned, saved at once.
  void SettleLoss(int coins);

  // The net's capacity under the current upgrade and switches.
  int NetCapacity() const { return ledger.NetCapacity(isTraderFail); }

  void SaveSkinBought();
  void LoadSkinBought();
  void SaveWeaponBought();
  void LoadWeaponBought();

  // Saved-progress properties: each write is one save of the whole record.
  // Money reads as the screens show it: coins banked but still flying to the
  // counter are not in it yet (the saved record already holds them).
  bool Vibrate() const { return ledger.record.vibrate; }
  void SetVibrate(bool v) { ledger.Set(&UserData::vibrate, v); }
  bool Sound() const { return ledger.record.sound; }
  void SetSound(bool v) { ledger.Set(&UserData::sound, v); }
  bool BGM() const { return ledger.record.BGM; }
  void SetBGM(bool v) { ledger.Set(&UserData::BGM, v); }
  int Money() const { return ledger.ShownMoney(); }
  void SetMoney(int v) { ledger.Set(&UserData::money, v); }
  int Level() const { return ledger.record.level; }
  void SetLevel(int v) { ledger.Set(&UserData::level, v); }
  int TotalSkin() const { return ledger.record.totalSkin; }
  void SetTotalSkin(int v) { ledger.Set(&UserData::totalSkin, v); }
  int SkinUsed() const { return ledger.record.skinUsed; }
  void SetSkinUsed(int v) { ledger.Set(&UserData::skinUsed, v); }
  int UpgradeIncome() const { return ledger.record.upgradeIncome; }
  void SetUpgradeIncome(int v) { ledger.Set(&UserData::upgradeIncome, v); }
  int UpgradeRange() const { return ledger.record.upgradeRange; }
  void SetUpgradeRange(int v) { ledger.Set(&UserData::upgradeRange, v); }
  int SkinUnlock() const { return ledger.record.skinUnlock; }
  void SetSkinUnlock(int v) { ledger.Set(&UserData::skinUnlock, v); }
  int WinLevel() const { return ledger.record.winLevel; }
  void SetWinLevel(int v) { ledger.Set(&UserData::winLevel, v); }
  bool Tutorial() const { return ledger.record.tutorial; }
  void SetTutorial(bool v) { ledger.Set(&UserData::tutorial, v); }

  static void Fields(FieldTable<GameManager>& t);
};

}  // namespace trawl
