// The win screen after a real finish: texts, the skin progress counting up
// from WinLevel, the continue button and the new-skin panel on every fifth win.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "screens/booted_game.h"
#include "screens/ui_win.h"

namespace trawl {
namespace {

class Win : public test::BootedGame {
 protected:
  // Takes the game through a real finish and returns with the win screen just opened, so a test
  // can still watch the count from its start. Level 3 is the level being won.
  void WinWith(int winLevel, int skinUnlock) {
    UserData d;
    d.tutorial = false;
    d.winLevel = winLevel;
    d.skinUnlock = skinUnlock;
    d.level = 3;
    Seed(d);
    ASSERT_NO_FATAL_FAILURE(Boot());
    win = dynamic_cast<UIWin*>(ui()->uiWin.get());
    ASSERT_NE(win, nullptr);
    Enter(UISTATE::INGAME);
    gm()->TempMoney = 40;  // what the sale brought
    gm()->FinishGame(true);
    // Stops on the very frame the state changes, since running on would eat into the count. The
    // limit of 300 frames turns a win that never comes into a failure instead of a hang.
    for (int i = 0; i < 300 && ui()->currState != UISTATE::WIN; ++i) Frames(1);
    ASSERT_EQ(ui()->currState, UISTATE::WIN);
  }
  // Every text the percentage label shows until the count is over.
  std::vector<std::string> CountTexts() {
    std::vector<std::string> seen;
    for (int i = 0; i < 150; ++i) {
      // Repeats are folded, so the list holds one entry per change and a skipped or repeated
      // percentage shows up in the comparison. The text is read before the frame runs, which keeps
      // the one already showing.
      if (seen.empty() || seen.back() != win->fillText->text) seen.push_back(win->fillText->text);
      Frames(1);
    }
    return seen;
  }
  // Both ends are included: Percents(1, 3) gives 1%, 2%, 3%.
  static std::vector<std::string> Percents(int from, int to) {
    std::vector<std::string> v;
    for (int p = from; p <= to; ++p) v.push_back(std::to_string(p) + "%");
    return v;
  }
  UIWin* win = nullptr;
};

TEST_F(Win, FirstWinOfARunCountsOneToTwentyWithoutThePanel) {
  ASSERT_NO_FATAL_FAILURE(WinWith(0, 0));
  EXPECT_EQ(Heard(SFX::WIN), 1);
  EXPECT_EQ(win->reward->text, "+160 <sprite=22>");  // 40 from the sale and the bonus of 120
  EXPECT_EQ(win->level->text, "LEVEL 3");            // the level just won
  EXPECT_EQ(win->playerCoin->text, "100");
  EXPECT_EQ(win->skinIcon->sprite, win->skinSpr[0]);
  // The tolerance is wide because the count may already have begun; once it is over the fill is
  // held to 1e-4.
  EXPECT_NEAR(win->fill->fillAmount, 0, 0.02);
  EXPECT_FALSE(win->cont->gameObject()->activeSelf());
  EXPECT_EQ(CountTexts(), Percents(1, 20));
  EXPECT_NEAR(win->fill->fillAmount, 0.2f, 1e-4);
  EXPECT_TRUE(win->cont->gameObject()->activeSelf());
  EXPECT_FALSE(win->getSkin->activeSelf());
  EXPECT_EQ(gm()->WinLevel(), 1);
  EXPECT_EQ(gm()->Level(), 4);
}

// Four wins of five start the bar at 0.8, so the count runs from 81 to 100.
TEST_F(Win, FifthWinFillsTheBarAndShowsThePanelWithTheButton) {
  ASSERT_NO_FATAL_FAILURE(WinWith(4, 2));
  EXPECT_NEAR(win->fill->fillAmount, 0.8f, 0.02);
  EXPECT_EQ(win->skinIcon->sprite, win->skinSpr[2]);
  EXPECT_FALSE(win->getSkin->activeSelf());
  EXPECT_EQ(CountTexts(), Percents(81, 100));
  EXPECT_NEAR(win->fill->fillAmount, 1.0f, 1e-4);
  EXPECT_TRUE(win->cont->gameObject()->activeSelf());
  EXPECT_TRUE(win->getSkin->activeSelf());
}

// With skinUnlock at 5 there is no count to wait for, so the button shows at once. The win level
// still goes from 4 to 5, yet the panel stays away.
TEST_F(Win, NoSkinLeftHidesTheProgressAndLeavesTheButtonVisible) {
  ASSERT_NO_FATAL_FAILURE(WinWith(4, 5));
  // activeSelf tells only an object's own flag, so the hidden parent has to be asked, not the fill
  // inside it.
  GameObject* block = win->fill->transform()->parent()->gameObject();
  EXPECT_FALSE(block->activeSelf());
  EXPECT_TRUE(win->cont->gameObject()->activeSelf());
  Seconds(2);
  EXPECT_FALSE(win->getSkin->activeSelf());
  EXPECT_EQ(gm()->WinLevel(), 5);
}

// With every boat owned the card holds the reward alone: no line left under
// it, and no room kept for the progress it no longer shows. A later win with
// progress to show gets the whole card back.
TEST_F(Win, CardClosesUpAroundTheRewardOnceEveryBoatIsOwned) {
  ASSERT_NO_FATAL_FAILURE(WinWith(4, 5));
  ASSERT_NE(win->card.get(), nullptr);
  ASSERT_NE(win->divider.get(), nullptr);
  EXPECT_FALSE(win->divider->activeSelf());
  const float compact = win->card->sizeDelta.y;
  EXPECT_LT(compact, 400);

  gm()->ledger.record.skinUnlock = 2;
  win->EnableUI();
  EXPECT_TRUE(win->divider->activeSelf());
  EXPECT_GT(win->card->sizeDelta.y, compact + 150);
}

// The new-boat panel hides the win card behind it: not a letter of
// "COMPLETE!" or "CONTINUE" may show through its face.
TEST_F(Win, NewBoatPanelIsOpaque) {
  ASSERT_NO_FATAL_FAILURE(WinWith(4, 2));
  GameObject* face = win->getSkin->transform()->Find("Panel/Face")->gameObject();
  auto* image = face->GetComponent<Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_FLOAT_EQ(image->color.a, 1.0f);
}

}  // namespace
}  // namespace trawl
