// The leave dialog: its opening, cancel back to the menu, confirm quits.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/ui/button.h"
#include "screens/booted_game.h"
#include "screens/ui_leave.h"

namespace trawl {
namespace {

class Leave : public test::BootedGame {
 protected:
  void OpenLeave() {
    Input::QueueKey(Key::Back);
    Frames(3);  // the switch has run; the opening pop (0.25 s) is under way
    ASSERT_EQ(ui()->currState, UISTATE::LEAVE);
    leave = ui()->leave->GetComponent<UILeave>();
    ASSERT_NE(leave, nullptr);
    ASSERT_TRUE(leave->anim);
  }
  UILeave* leave = nullptr;
};

TEST_F(Leave, CancelDeclinesClosesAndReturnsToTheMenuAfterAThirdOfASecond) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_NO_FATAL_FAILURE(OpenLeave());
  Forget();
  ASSERT_NO_FATAL_FAILURE(Tap(leave->cancel.get()));
  EXPECT_EQ(Heard(SFX::DECLINE), 1);
  EXPECT_EQ(Heard(SFX::ACCEPT), 0);
  EXPECT_EQ(Felt(), 1);
  EXPECT_EQ(leave->anim->state(), "Close");
  EXPECT_TRUE(ui()->raycast->activeSelf());  // no second press meanwhile
  Seconds(0.25);
  EXPECT_EQ(ui()->currState, UISTATE::LEAVE);
  Seconds(0.15);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_FALSE(ui()->leave->activeSelf());
  EXPECT_FALSE(Engine::Get().Service<Device>().quitRequested());
}

TEST_F(Leave, EachOpeningPlaysThePopAgainEvenAfterTheAnimatorWasStopped) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_NO_FATAL_FAILURE(OpenLeave());
  EXPECT_EQ(leave->anim->state(), "Open");
  leave->AnimationDone();
  EXPECT_FALSE(leave->anim->enabled());
  leave->Cancel();  // the close still plays
  EXPECT_TRUE(leave->anim->enabled());
  EXPECT_EQ(leave->anim->state(), "Close");
  Seconds(0.5);
  leave->AnimationDone();
  ASSERT_NO_FATAL_FAILURE(OpenLeave());
  EXPECT_TRUE(leave->anim->enabled());
  EXPECT_EQ(leave->anim->state(), "Open");
}

TEST_F(Leave, ConfirmQuitsAtOnceWithoutSoundOrVibration) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  ASSERT_NO_FATAL_FAILURE(OpenLeave());
  Forget();
  ASSERT_NO_FATAL_FAILURE(Tap(leave->confirm.get()));
  EXPECT_TRUE(Engine::Get().Service<Device>().quitRequested());
  EXPECT_TRUE(Engine::Get().Service<AudioSystem>().played().empty());
  EXPECT_EQ(Felt(), 0);
  EXPECT_TRUE(PlayerPrefs::Store().All().empty());  // nothing left to save on a fresh run
}

}  // namespace
}  // namespace trawl
