// The whole boot on the real content: screens cloned in order behind the
// loading bar, the first stage loaded behind the menu, the back key.
#include <gtest/gtest.h>

#include "core/game.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "gameplay/level_controller.h"
#include "platform/input.h"
#include "screens/screens.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

class Boot : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    std::string error;
    ASSERT_TRUE(StartGame(&error)) << error;
  }
  UIManager* ui() { return UIManager::Instance(); }
  void BootToMenu() {
    for (int i = 0; i < 600 && !ui()->menuReached; ++i) Frames(1);
    ASSERT_TRUE(ui()->menuReached) << BootError();
  }
};

TEST_F(Boot, ReachesTheMenuOverTheFirstStageWithAFullBar) {
  ASSERT_NO_FATAL_FAILURE(BootToMenu());
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_TRUE(ui()->mainMenu->activeSelf());
  EXPECT_FALSE(ui()->raycast->activeSelf());
  EXPECT_NEAR(ui()->uiLoading->currValue, 1.0f, 1e-5);
  GameManager* gm = GameManager::Instance();
  EXPECT_EQ(gm->CurrLevel, 1);
  ASSERT_TRUE(gm->LevelController);
  EXPECT_EQ(FindObjectsOfType<LevelController>().size(), 1u);
  EXPECT_EQ(Engine::Get().scene().FindByName("Environment"), nullptr);  // the placeholder is gone
  EXPECT_FALSE(gm->IsGameplay);
  // Every screen exists; only the menu shows.
  for (auto* s : {&ui()->gameplay, &ui()->tutorial, &ui()->shop, &ui()->settings, &ui()->win, &ui()->lose,
                  &ui()->cta, &ui()->leave, &ui()->transition}) {
    ASSERT_TRUE(*s);
    EXPECT_FALSE((*s)->activeSelf()) << (*s)->name;
  }
  EXPECT_FALSE(ui()->loadingScreen->activeSelf());
}

TEST_F(Boot, BackKeyIsIgnoredBeforeTheMenuAndThenOpensAndClosesLeave) {
  Frames(10);
  Input::QueueKey(Key::Back);
  Frames(2);
  EXPECT_NE(ui()->currState, UISTATE::LEAVE);
  ASSERT_NO_FATAL_FAILURE(BootToMenu());
  Seconds(0.5);
  Input::QueueKey(Key::Back);
  Frames(2);
  EXPECT_EQ(ui()->currState, UISTATE::LEAVE);
  EXPECT_TRUE(ui()->leave->activeSelf());
  EXPECT_TRUE(ui()->mainMenu->activeSelf());  // the dialog opens over the menu
  Input::QueueKey(Key::Back);
  Frames(1);
  EXPECT_EQ(ui()->currState, UISTATE::LEAVE);  // closing waits 0.33 s behind the blocker
  Input::QueueKey(Key::Back);                  // ignored while the blocker is up
  Seconds(0.4);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_FALSE(ui()->leave->activeSelf());
}

TEST_F(Boot, TransitionReloadsTheStageAndEndsInMenuEvenAtTimeScaleZero) {
  ASSERT_NO_FATAL_FAILURE(BootToMenu());
  GameManager* gm = GameManager::Instance();
  for (bool callToAction : {false, true}) {
    SCOPED_TRACE(callToAction);
    gm->isCallToAction = callToAction;
    Ref<LevelController> before = gm->LevelController;
    Time::SetTimeScale(0);
    ui()->StartTransition(0, false);
    EXPECT_TRUE(ui()->transition->activeSelf());
    Seconds(1.5);
    EXPECT_EQ(ui()->currState, callToAction ? UISTATE::CTA : UISTATE::MENU);
    EXPECT_FALSE(ui()->transition->activeSelf());
    EXPECT_FALSE(before);  // the old stage is gone
    EXPECT_TRUE(gm->LevelController);
    Time::SetTimeScale(1);
    ui()->SwitchState(UISTATE::MENU);
  }
}

}  // namespace
}  // namespace trawl
