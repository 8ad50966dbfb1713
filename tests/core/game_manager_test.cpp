// Camera fit, level choice, the finish guard and its timings.
#include <gtest/gtest.h>

#include "core/game.h"
#include "core/game_manager.h"
#include "core/singleton_component.h"
#include "core/ui_manager.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

class Manager : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
  }
  // A screen manager that does not boot: these tests drive it by hand.
  static UIManager* QuietUi(const char* name = "ui") {
    auto* ui = GameObject::Create(name)->AddComponent<UIManager>();
    ui->SetEnabled(false);
    return ui;
  }
};

TEST_F(Manager, VerticalFieldOfViewFromTheHorizontalOne) {
  EXPECT_NEAR(GameManager::CalcVertivalFOV(40, 9.0f / 16.0f), 65.8, 0.2);
  EXPECT_NEAR(GameManager::CalcVertivalFOV(40, 1), 40, 1e-3);
}

TEST_F(Manager, InstanceIsCreatedOnceAndNothingAfterDestruction) {
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->gameObject()->name, "(singleton) GameManager");
  EXPECT_TRUE(gm->gameObject()->surviveSceneLoad);
  EXPECT_EQ(GameManager::Instance(), gm);
  Destroy(gm->gameObject());
  Frames(1);
  EXPECT_EQ(GameManager::Instance(), nullptr);
  EXPECT_EQ(FindObjectOfType<GameManager>(), nullptr);  // and nothing new was made
}

TEST_F(Manager, TwoPlacedInstancesAlwaysYieldTheSameOne) {
  auto* a = QuietUi("a");
  QuietUi("b");
  UIManager* first = UIManager::Instance();
  EXPECT_EQ(first, a);
  EXPECT_EQ(UIManager::Instance(), first);
  EXPECT_EQ(FindObjectsOfType<UIManager>().size(), 2u);
}

TEST_F(Manager, FinishCountsOnceAndPaysTheWinBonusBeforeTheScreens) {
  GameManager* gm = GameManager::Instance();
  QuietUi();
  for (int income : {1, 10}) {
    SCOPED_TRACE(income);
    UIManager::Instance()->currState = UISTATE::MENU;
    gm->userData.upgradeIncome = income;
    gm->TempMoney = 0;
    gm->IsGameplay = true;
    int level = gm->Level();
    gm->FinishGame(true);
    gm->FinishGame(false);  // ignored: the game already finished
    EXPECT_FALSE(gm->IsGameplay);
    EXPECT_EQ(gm->TempMoney, 100 + 20 * income);
    Seconds(1.45);
    EXPECT_NE(UIManager::Instance()->currState, UISTATE::WIN);
    Seconds(0.15);
    EXPECT_EQ(UIManager::Instance()->currState, UISTATE::WIN);
    EXPECT_EQ(gm->Level(), level);  // the win screen still shows the level just won
    Seconds(1.0);
    EXPECT_EQ(gm->Level(), level + 1);
    EXPECT_EQ(gm->WinLevel(), level);
  }
}

TEST_F(Manager, LossShowsTheLoseScreenAfterOneSecond) {
  GameManager* gm = GameManager::Instance();
  QuietUi();
  gm->IsGameplay = true;
  gm->FinishGame(false);
  Seconds(0.95);
  EXPECT_NE(UIManager::Instance()->currState, UISTATE::LOSE);
  Seconds(0.1);
  EXPECT_EQ(UIManager::Instance()->currState, UISTATE::LOSE);
}

TEST_F(Manager, StateSwitchRaisesTheBlockerAtOnceAndSwitchesLater) {
  auto* ui = QuietUi();
  ui->raycast = GameObject::Create("blocker");
  ui->raycast->SetActive(false);
  ui->UIState(UISTATE::SETTINGS, 0);
  EXPECT_TRUE(ui->raycast->activeSelf());
  EXPECT_EQ(ui->currState, UISTATE::MENU);  // a wait of 0 still waits for the next resume
  Frames(1);
  EXPECT_EQ(ui->currState, UISTATE::SETTINGS);
  EXPECT_FALSE(ui->raycast->activeSelf());

  ui->UIState(UISTATE::MENU, 0.5f);
  Seconds(0.4);
  EXPECT_TRUE(ui->raycast->activeSelf());
  EXPECT_EQ(ui->currState, UISTATE::SETTINGS);
  Seconds(0.15);
  EXPECT_EQ(ui->currState, UISTATE::MENU);
}

TEST_F(Manager, IngameWithTheHudDisabledStillHidesMenuAndShop) {
  GameManager* gm = GameManager::Instance();
  gm->disableUIGameplay = true;
  auto* ui = QuietUi();
  ui->mainMenu = GameObject::Create("menu");
  ui->gameplay = GameObject::Create("hud");
  ui->shop = GameObject::Create("shop");
  ui->gameplay->SetActive(false);
  Time::SetTimeScale(0.5f);
  ui->SwitchState(UISTATE::INGAME);
  EXPECT_FALSE(ui->mainMenu->activeSelf());
  EXPECT_FALSE(ui->shop->activeSelf());
  EXPECT_FALSE(ui->gameplay->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
}  // namespace trawl
