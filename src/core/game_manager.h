#pragma once
// Runs the course of each game: camera fit, boot preparation, stage loading,
// finishing with a win or a loss, and the saved-progress properties.
#include <vector>

#include "core/singleton_component.h"
#include "core/user_data.h"
#include "platform/sequence.h"

namespace trawl {

class Camera;
class CameraMovement;
class SkinPreview;
class GetSkin;
class LevelController;
class ScreenOptimizer;

class GameManager : public SingletonComponent<GameManager> {
 public:
  Ref<Camera> cam;
  Ref<CameraMovement> camMove;
  UserData userData;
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
  std::vector<bool> skinBought;
  std::vector<bool> weaponBought;

  // Run-time facts of the current game (never stored).
  Ref<trawl::LevelController> LevelController;
  int TempMoney = 0;
  int CurrLevel = 0;
  Ref<Transform> Player;
  Ref<Transform> Finish;
  bool IsGameplay = false;

  void FirstTick() override;
  static float CalcVertivalFOV(float hFOVInDeg, float aspectRatio);

  Sequence Preload();
  Sequence LoadLevel();
  // A stage (or what it is built from) that cannot be played: logged, and
  // the game stops with it as a boot error.
  static void StopOnBrokenContent(const std::string& what);
  void FinishGame(bool win);
  Sequence _FinishGame(bool win);
  void AddLatestLevel();

  void SaveSkinBought();
  void LoadSkinBought();
  void SaveWeaponBought();
  void LoadWeaponBought();

  // Saved-progress properties: every write saves the whole record.
  bool Vibrate() const { return userData.vibrate; }
  void SetVibrate(bool v) { userData.vibrate = v; userData.Save(); }
  bool Sound() const { return userData.sound; }
  void SetSound(bool v) { userData.sound = v; userData.Save(); }
  bool BGM() const { return userData.BGM; }
  void SetBGM(bool v) { userData.BGM = v; userData.Save(); }
  int Money() const { return userData.money; }
  void SetMoney(int v) { userData.money = v; userData.Save(); }
  int Level() const { return userData.level; }
  void SetLevel(int v) { userData.level = v; userData.Save(); }
  int TotalSkin() const { return userData.totalSkin; }
  void SetTotalSkin(int v) { userData.totalSkin = v; userData.Save(); }
  int SkinUsed() const { return userData.skinUsed; }
  void SetSkinUsed(int v) { userData.skinUsed = v; userData.Save(); }
  int UpgradeIncome() const { return userData.upgradeIncome; }
  void SetUpgradeIncome(int v) { userData.upgradeIncome = v; userData.Save(); }
  int UpgradeRange() const { return userData.upgradeRange; }
  void SetUpgradeRange(int v) { userData.upgradeRange = v; userData.Save(); }
  int SkinUnlock() const { return userData.skinUnlock; }
  void SetSkinUnlock(int v) { userData.skinUnlock = v; userData.Save(); }
  int WinLevel() const { return userData.winLevel; }
  void SetWinLevel(int v) { userData.winLevel = v; userData.Save(); }
  bool Tutorial() const { return userData.tutorial; }
  void SetTutorial(bool v) { userData.tutorial = v; userData.Save(); }

  static void Fields(FieldTable<GameManager>& t);
};

}  // namespace trawl
