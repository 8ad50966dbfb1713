// Camera fit, the finish guard and its timings, the saved-progress
// properties, and which stage a level loads with the clean-up around each load.
#include <set>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "core/user_data.h"
#include "gameplay/level_controller.h"
#include "platform/player_prefs.h"
#include "platform/resources.h"
#include "platform/render/camera.h"
#include "support/game_fixture.h"

namespace trawl {
namespace {

class Manager : public test::GameTest {};

// By hand: tan(20°) is about 0.364, divided by 9/16 gives 0.647, whose arctangent is 32.9°,
// doubled 65.8°. At aspect 1 the two angles are equal.
TEST_F(Manager, VerticalFieldOfViewFromTheHorizontalOne) {
  EXPECT_NEAR(GameManager::CalcVertivalFOV(40, 9.0f / 16.0f), 65.8, 0.2);
  EXPECT_NEAR(GameManager::CalcVertivalFOV(40, 1), 40, 1e-3);
}

// Income 1 pays 120 and income 10 pays 300. The second FinishGame, a loss, must change neither the
// coins nor the screen that follows.
TEST_F(Manager, FinishCountsOnceAndPaysTheWinBonusBeforeTheScreens) {
  GameManager* gm = GameManager::Instance();
  QuietUi();
  for (int income : {1, 10}) {
    SCOPED_TRACE(income);
    // The first round ends in WIN, which would break the check at 1.45 s in the second round.
    UIManager::Instance()->currState = UISTATE::MENU;
    gm->userData.upgradeIncome = income;
    gm->TempMoney = 0;
    gm->IsGameplay = true;
    int level = gm->Level();
    gm->FinishGame(true);
    gm->FinishGame(false);  // ignored: the game already finished
    EXPECT_FALSE(gm->IsGameplay);
    EXPECT_EQ(gm->TempMoney, 100 + 20 * income);
    // The two waits bracket the win screen: not yet at 1.45 s, up by 1.6 s. The level moves on
    // later still, within the next second.
    Seconds(1.45);
    EXPECT_NE(UIManager::Instance()->currState, UISTATE::WIN);
    Seconds(0.15);
    EXPECT_EQ(UIManager::Instance()->currState, UISTATE::WIN);
    EXPECT_EQ(gm->Level(), level);  // the win screen still shows the level just won
    Seconds(1.0);
    EXPECT_EQ(gm->Level(), level + 1);
    // Level() has now advanced, so WinLevel() is the one that still gives the level that was won.
    EXPECT_EQ(gm->WinLevel(), level);
  }
}

TEST_F(Manager, LossShowsTheLoseScreenAfterOneSecond) {
  GameManager* gm = GameManager::Instance();
  QuietUi();
  gm->IsGameplay = true;
  gm->FinishGame(false);
  // Brackets the one-second delay between 0.95 s and 1.05 s.
  Seconds(0.95);
  EXPECT_NE(UIManager::Instance()->currState, UISTATE::LOSE);
  Seconds(0.1);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
}

TEST_F(Manager, EveryPropertyWriteSavesTheWholeRecordByTheEndOfTheFrame) {
  GameManager* gm = GameManager::Instance();
  gm->userData = UserData::Load();
  gm->SetMoney(100);  // same value: still rewritten
  Frames(1);
  EXPECT_EQ(Reload().GetString("_data"), gm->userData.ToJson());
  gm->SetLevel(7);
  gm->SetTutorial(false);
  Frames(1);
  UserData back;
  std::string why;
  ASSERT_TRUE(UserData::FromJson(Reload().GetString("_data"), &back, &why)) << why;
  EXPECT_EQ(back.level, 7);
  EXPECT_FALSE(back.tutorial);
}

// Stored values override the list both ways: a 0 takes away skin 0, which the list grants, and a 1
// grants skin 3, which it does not.
TEST_F(Manager, SkinFlagsDefaultToTheListAndStoredValuesWin) {
  GameManager* gm = GameManager::Instance();
  gm->skinBought.assign(6, false);
  gm->skinBought[0] = true;
  gm->LoadSkinBought();
  EXPECT_TRUE(gm->skinBought[0]);  // nothing stored: skin 0 counts as bought
  store().SetInt("SaveSkinBought0", 0);
  store().SetInt("SaveSkinBought3", 1);
  gm->LoadSkinBought();
  EXPECT_FALSE(gm->skinBought[0]);
  EXPECT_TRUE(gm->skinBought[3]);
  gm->SaveSkinBought();
  // Saving writes a key for all six skins, including those that had none stored before.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(store().HasKey("SaveSkinBought" + std::to_string(i)));
}

class LevelChoice : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
    gm = GameManager::Instance();
  }
  // LoadLevel is a sequence that finishes over later frames, so starting it is not enough; the
  // frames have to be run before the stage can be checked.
  void Load() {
    StartSequence(gm, gm->LoadLevel());
    Frames(12);  // three physics ticks and then some
  }
  GameManager* gm = nullptr;
};

// Level 30 is the last that maps straight to its stage; 31 is the first that draws.
TEST_F(LevelChoice, UpToThirtyTheLevelIsTheStageBeyondItARandomOneOfTheFirstTwentyNine) {
  gm->userData.level = 30;
  Load();
  EXPECT_EQ(gm->CurrLevel, 30);
  ASSERT_TRUE(gm->LevelController);
  EXPECT_EQ(gm->LevelController->gameObject()->name, "Stage30");

  gm->userData.level = 31;
  std::set<int> drawn;
  for (int i = 0; i < 40; ++i) {
    Load();
    EXPECT_GE(gm->CurrLevel, 1);
    EXPECT_LE(gm->CurrLevel, 29);
    drawn.insert(gm->CurrLevel);
  }
  // Forty even draws from 29 stages would give about 22 different ones, so more than 5 leaves a
  // wide margin against chance.
  EXPECT_GT(drawn.size(), 5u);  // drawn anew at every load
  EXPECT_EQ(FindObjectsOfType<LevelController>().size(), 1u);  // old stages are gone
}

// A stage is played once per visit: once its objects are made the store
// keeps its template no longer, so a long session's cache holds the prefabs
// the stages share rather than the last few stages beside their own objects.
TEST_F(LevelChoice, AStagesTemplateIsNotKeptOnceItsStageIsBuilt) {
  auto& store = Engine::Get().Service<ResourceStore>();
  for (int level : {1, 2, 24, 1}) {
    SCOPED_TRACE(level);
    gm->userData.level = level;
    Load();
    ASSERT_EQ(gm->CurrLevel, level);
    ASSERT_TRUE(gm->LevelController);
    const size_t cached = store.cachedObjects();
    // Asked for again, the stage is read and built anew: it was not cached.
    std::shared_ptr<Template> stage = store.LoadTemplate("Prefabs/Stages/Stage" + std::to_string(level));
    ASSERT_TRUE(stage);
    EXPECT_EQ(store.cachedObjects(), cached + stage->objectCount());
    store.Release("Prefabs/Stages/Stage" + std::to_string(level));
  }
}

// The first checks come before any frame has run, so the reset and the placeholder must happen
// inside the StartSequence call itself.
TEST_F(LevelChoice, FirstLoadMakesAPlaceholderForOneTickAndEveryLoadResetsTheGame) {
  gm->TempMoney = 55;
  gm->IsGameplay = true;
  StartSequence(gm, gm->LoadLevel());
  EXPECT_FALSE(gm->IsGameplay);
  EXPECT_EQ(gm->TempMoney, 0);
  EXPECT_NE(Engine::Get().scene().FindByName("Environment"), nullptr);
  Frames(12);
  EXPECT_EQ(Engine::Get().scene().FindByName("Environment"), nullptr);
  ASSERT_TRUE(gm->LevelController);
  EXPECT_TRUE(gm->Finish);  // the stage found its finish
  EXPECT_TRUE(gm->Player);  // and the boat placed under it
  EXPECT_NEAR(gm->Player->position().z, 0, 1e-4);
}

TEST_F(LevelChoice, EveryLoadPutsTheCameraBackAtTheStartAndTheStageUnderItsParent) {
  gm->cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
  gm->objectParent = GameObject::Create("Stages")->transform();
  gm->objectParent->SetPosition({0, -1, 0});
  // Twice, because the first load has no earlier stage to replace and the second does; the camera
  // is moved away before each.
  for (int load = 0; load < 2; ++load) {
    SCOPED_TRACE(load);
    gm->cam->transform()->SetPosition({0, 4.65f, 40});  // where play left it
    gm->cam->transform()->SetEulerAngles({11, 0, 0});
    Load();
    Vec3 p = gm->cam->transform()->position();
    EXPECT_NEAR(glm::distance(p, Vec3(3, 15, -19)), 0, 1e-3);
    Vec3 e = gm->cam->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-2);
    // Euler angles are read back in the 0 to 360 range, so 355 is a turn of -5 degrees.
    EXPECT_NEAR(e.y, 355, 1e-2);
    EXPECT_NEAR(e.z, 0, 1e-2);
    ASSERT_TRUE(gm->LevelController);
    EXPECT_EQ(gm->LevelController->transform()->parent(), gm->objectParent.get());
  }
}

}  // namespace
}  // namespace trawl
