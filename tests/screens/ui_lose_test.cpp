// The lose screen after a real loss: the fixed consolation, the skin
// progress as it stands with the boat being earned, and the retry button.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "screens/booted_game.h"
#include "screens/ui_lose.h"
#include "screens/ui_win.h"

namespace trawl {
namespace {

class Lose : public test::BootedGame {
 protected:
  void LoseWith(int winLevel, int skinUnlock) {
    UserData d;
    d.tutorial = false;
    d.winLevel = winLevel;
    d.skinUnlock = skinUnlock;
    d.level = 2;
    Seed(d);
    ASSERT_NO_FATAL_FAILURE(Boot());
    lose = dynamic_cast<UILose*>(ui()->uiLose.get());
    ASSERT_NE(lose, nullptr);
    Enter(UISTATE::INGAME);
    gm()->TempMoney = 55;  // fish sold before the boat sank still do not count
    gm()->FinishGame(false);
    Seconds(1.1);
    ASSERT_EQ(ui()->currState, UISTATE::LOSE);
  }
  UILose* lose = nullptr;
};

TEST_F(Lose, PaysTenWhateverTheCatchAndShowsTheProgressStandingStill) {
  ASSERT_NO_FATAL_FAILURE(LoseWith(3, 0));
  EXPECT_EQ(Heard(SFX::LOSE), 1);
  EXPECT_EQ(gm()->TempMoney, 10);
  EXPECT_EQ(lose->reward->text, "+10 <sprite=22>");
  EXPECT_EQ(lose->level->text, "LEVEL 2");
  EXPECT_EQ(lose->playerCoin->text, "100");
  EXPECT_EQ(lose->fillText->text, "60%");
  EXPECT_NEAR(lose->fill->fillAmount, 0.6f, 1e-5);
  Seconds(1);
  EXPECT_EQ(lose->fillText->text, "60%");
  EXPECT_NEAR(lose->fill->fillAmount, 0.6f, 1e-5);
  EXPECT_TRUE(lose->retry->gameObject()->activeSelf());
  ASSERT_NO_FATAL_FAILURE(Tap(lose->retry.get()));
  Seconds(2);
  EXPECT_EQ(gm()->Money(), 110);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_EQ(gm()->Level(), 2);  // a loss does not advance
}

// Three skins earned: the fourth after the dinghy, the sailboat, is being
// earned, as the win screen shows it. (The icon was skinSpr[3 / 2]: the
// tugboat, owned already.)
TEST_F(Lose, IconShowsTheBoatBeingEarned) {
  ASSERT_NO_FATAL_FAILURE(LoseWith(0, 3));
  EXPECT_EQ(lose->skinIcon->sprite, "skin_sailboat");
  auto* win = dynamic_cast<UIWin*>(ui()->uiWin.get());
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(lose->skinSpr, win->skinSpr);
  EXPECT_TRUE(lose->fill->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(Lose, NoSkinLeftHidesTheProgressButNeverTheRetry) {
  ASSERT_NO_FATAL_FAILURE(LoseWith(2, 5));
  EXPECT_FALSE(lose->fill->transform()->parent()->gameObject()->activeSelf());
  EXPECT_TRUE(lose->retry->gameObject()->activeSelf());
}

}  // namespace
}  // namespace trawl
