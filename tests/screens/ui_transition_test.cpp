// The covering transition on the real content: the cover closes in 0.3 s,
// the stage reloads before the next state is asked for, the view opens again
// half a second after that request, all on the real clock; the retry flag
// ends in play with the boat released only once the view is open.
#include <gtest/gtest.h>

#include "gameplay/camera_movement.h"
#include "gameplay/level_controller.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "screens/booted_game.h"
#include "screens/ui_menu.h"
#include "screens/ui_transition.h"

namespace trawl {
namespace {

class Transition : public test::BootedGame {
 protected:
  void BootFresh() {
    // The tutorial is still pending, so entering INGAME alone never
    // releases the boat: only the transition's own end can.
    Seed(UserData{});
    ASSERT_NO_FATAL_FAILURE(Boot());
    tr = dynamic_cast<UITransition*>(ui()->uiTransition.get());
    ASSERT_NE(tr, nullptr);
    ASSERT_TRUE(tr->background && tr->logo);
  }
  float bgScale() { return tr->background->transform()->localScale.x; }
  float logoAlpha() { return tr->logo->alpha(); }
  static float Now() { return Time::unscaledTime(); }
  UITransition* tr = nullptr;
};

TEST_F(Transition, CoversReloadsThenAsksForTheMenuAndOpensOnTheRealClock) {
  ASSERT_NO_FATAL_FAILURE(BootFresh());
  Ref<LevelController> before = gm()->LevelController;
  Time::SetTimeScale(0);
  // Marks the switch: the request and its switch (a deferred call of 0 s)
  // land in the same frame, so the blocker between them is never seen here.
  ui()->currState = UISTATE::INGAME;
  float start = Now();
  ui()->StartTransition(0, false);
  ASSERT_TRUE(ui()->transition->activeSelf());
  Frames(2);
  EXPECT_GT(bgScale(), 3.0f);  // the cover starts wide

  // Follow it frame by frame: when is the view covered, when does the state
  // switch, and when does the screen go?
  float covered = -1, requested = -1, gone = -1, logoWhenAsked = 0;
  bool stageNewWhenAsked = false;
  for (int i = 0; i < 300 && gone < 0; ++i) {
    if (covered < 0 && bgScale() < 0.7f + 1e-3f) covered = Now();
    if (requested < 0 && ui()->currState == UISTATE::MENU) {
      requested = Now();
      stageNewWhenAsked = !before && gm()->LevelController;
      logoWhenAsked = logoAlpha();
    }
    if (!ui()->transition->activeSelf()) gone = Now();
    Frames(1);
  }
  ASSERT_GE(covered, 0) << "the cover never closed";
  EXPECT_NEAR(covered - start, 0.3f, 0.05f);
  ASSERT_GE(requested, 0) << "no state was asked for";
  ASSERT_GE(gone, 0) << "the transition never ended";
  EXPECT_GE(requested, covered);
  EXPECT_GT(logoWhenAsked, 0.2f);  // the logo shows on the closed cover
  EXPECT_TRUE(stageNewWhenAsked);  // the menu never shows over the old stage
  EXPECT_NEAR(gone - requested, 0.5f, 0.05f);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_NEAR(bgScale(), 6.0f, 1e-3);
  EXPECT_NEAR(logoAlpha(), 0.0f, 1e-3);
  EXPECT_FALSE(gm()->IsGameplay);
  Time::SetTimeScale(1);
}

TEST_F(Transition, RetryEndsInPlayWhateverTheModeAndReleasesTheBoatAtTheEnd) {
  ASSERT_NO_FATAL_FAILURE(BootFresh());
  gm()->isCallToAction = true;
  ui()->StartTransition(0, true);
  bool releasedWhileCovered = false;
  for (int i = 0; i < 300 && ui()->transition->activeSelf(); ++i) {
    if (gm()->IsGameplay) releasedWhileCovered = true;
    Frames(1);
  }
  ASSERT_FALSE(ui()->transition->activeSelf());
  EXPECT_FALSE(releasedWhileCovered);
  EXPECT_EQ(ui()->currState, UISTATE::INGAME);
  EXPECT_TRUE(gm()->Tutorial());    // still pending: entering INGAME left the boat alone
  EXPECT_TRUE(gm()->IsGameplay);    // the transition's end released it
}

TEST_F(Transition, ADelayShowsNothingOfTheCoverUntilItHasPassed) {
  ASSERT_NO_FATAL_FAILURE(BootFresh());
  tr->background->transform()->localScale = Vec3(6);
  ui()->StartTransition(0.5f, false);
  Seconds(0.45);
  EXPECT_TRUE(ui()->transition->activeSelf());
  EXPECT_NEAR(bgScale(), 6.0f, 1e-4);
  EXPECT_FALSE(ui()->raycast->activeSelf());
  Seconds(0.2);
  EXPECT_LT(bgScale(), 6.0f);  // closing now
  Seconds(1.5);
  EXPECT_FALSE(ui()->transition->activeSelf());
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
}

// After a win the rig stands at the dock, following the fisherman; the
// reload must frame the next stage exactly as the first one was framed.
TEST_F(Transition, TheStageAfterAWinIsFramedAsTheFirstOneWas) {
  ASSERT_NO_FATAL_FAILURE(BootFresh());
  ASSERT_TRUE(gm()->cam && gm()->camMove && gm()->Player);
  Transform* cam = gm()->cam->transform();
  const Vec3 firstOffset = cam->position() - gm()->Player->position();
  const Vec3 firstLocal = cam->localPosition;

  GameObject* fisherman = GameObject::Create("fisherman");
  fisherman->transform()->SetPosition({1.5f, 1.2f, 118});
  gm()->Player = fisherman->transform();
  gm()->camMove->offset = {0.85f, 3, -7};  // the result framing
  Seconds(2);
  ASSERT_GT(gm()->camMove->transform()->position().z, 100);  // at the dock

  ui()->StartTransition(0, false);
  for (int i = 0; i < 300 && ui()->transition->activeSelf(); ++i) Frames(1);
  ASSERT_FALSE(ui()->transition->activeSelf());
  Seconds(1);  // the rig's sideways glide settles
  ASSERT_TRUE(gm()->Player);
  EXPECT_NE(gm()->Player.get(), fisherman->transform());
  Vec3 offset = cam->position() - gm()->Player->position();
  EXPECT_NEAR(glm::distance(offset, firstOffset), 0, 1e-2) << "camera at " << cam->position().x << ", "
                                                           << cam->position().y << ", " << cam->position().z;
  EXPECT_NEAR(glm::distance(cam->localPosition, firstLocal), 0, 1e-4);
  EXPECT_NEAR(cam->eulerAngles().x, 30, 1e-2);
}

// The cover swallows taps while it closes; once the screen it leads to is
// switched in, a tap on that screen's button works at once, while the cover
// is still opening.
TEST_F(Transition, TheNextScreenTakesTapsAsSoonAsItIsSwitchedIn) {
  ASSERT_NO_FATAL_FAILURE(BootFresh());
  auto* menu = dynamic_cast<UIMenu*>(ui()->uiMenu.get());
  ASSERT_TRUE(menu && menu->play);
  ui()->StartTransition(0, false);
  Seconds(0.2);
  Tap(menu->play.get());  // the menu is still up under the closing cover
  Frames(2);
  EXPECT_NE(ui()->currState, UISTATE::TUTORIAL) << "a tap went through the closing cover";

  ui()->currState = UISTATE::INGAME;  // marks the transition's own switch
  for (int i = 0; i < 300 && ui()->currState != UISTATE::MENU; ++i) Frames(1);
  ASSERT_EQ(ui()->currState, UISTATE::MENU);
  ASSERT_TRUE(ui()->transition->activeSelf());
  Tap(menu->play.get());
  Frames(2);
  EXPECT_EQ(ui()->currState, UISTATE::TUTORIAL);
  Seconds(1);
  EXPECT_FALSE(ui()->transition->activeSelf());
  // The next cover blocks again.
  Enter(UISTATE::MENU);
  ui()->StartTransition(0, false);
  Seconds(0.2);
  Tap(menu->play.get());
  Frames(2);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
}

}  // namespace
}  // namespace trawl
