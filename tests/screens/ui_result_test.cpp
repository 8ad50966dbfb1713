// The coin flight both result screens share: six coins, five equal shares
// and an exact total at the last, the blocker against a second press, and
// the transition one real second after the press.
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text_label.h"
#include "screens/booted_game.h"
#include "screens/ui_win.h"

namespace trawl {
namespace {

class CoinFlight : public test::BootedGame {
 protected:
  // The win screen showing `tempMoney`, its count over and its button up.
  void OnWinScreenWith(int tempMoney) {
    UserData d;
    d.tutorial = false;
    Seed(d);
    ASSERT_NO_FATAL_FAILURE(Boot());
    win = dynamic_cast<UIWin*>(ui()->uiWin.get());
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->getCoin.size(), 6u);
    Enter(UISTATE::INGAME);
    gm()->IsGameplay = false;
    gm()->TempMoney = tempMoney;
    Enter(UISTATE::WIN);
    Seconds(1);
    gm()->AddLatestLevel();  // as a win does a second in; no panel at one win
    Seconds(0.5);
    ASSERT_TRUE(win->cont->gameObject()->activeSelf());
    ASSERT_EQ(win->cont->listenerCount(), 1);
    ASSERT_TRUE(win->cont->IsInteractable());
    Forget();
  }
  // Every value the money takes, frame by frame, for `seconds`.
  std::vector<int> MoneySteps(double seconds) {
    std::vector<int> steps{gm()->Money()};
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      Frames(1);
      if (gm()->Money() != steps.back()) steps.push_back(gm()->Money());
    }
    return steps;
  }
  UIWin* win = nullptr;
};

TEST_F(CoinFlight, FiveSharesThenTheExactRemainder) {
  ASSERT_NO_FATAL_FAILURE(OnWinScreenWith(125));
  ASSERT_NO_FATAL_FAILURE(Tap(win->cont.get()));
  EXPECT_EQ(win->temp, 20);
  EXPECT_EQ(win->tempTotalCoin, 225);
  EXPECT_TRUE(ui()->raycast->activeSelf());
  for (auto& coin : win->getCoin) EXPECT_TRUE(coin->gameObject()->activeSelf());
  EXPECT_EQ(MoneySteps(1.3), (std::vector<int>{100, 120, 140, 160, 180, 200, 225}));
  EXPECT_EQ(Heard(SFX::COIN), 6);
  EXPECT_EQ(Heard(SFX::ACCEPT), 1);
  EXPECT_EQ(Felt(), 7);  // the press and every coin
  for (auto& coin : win->getCoin) EXPECT_FALSE(coin->gameObject()->activeSelf());
  EXPECT_EQ(win->playerCoin->text, "225");
  Seconds(1);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_EQ(gm()->Money(), 225);
  EXPECT_EQ(gm()->TempMoney, 0);  // the reloaded stage starts from nothing
}

TEST_F(CoinFlight, LessThanSixCoinsAllArriveWithTheLastOne) {
  ASSERT_NO_FATAL_FAILURE(OnWinScreenWith(5));
  ASSERT_NO_FATAL_FAILURE(Tap(win->cont.get()));
  EXPECT_EQ(win->temp, 0);
  EXPECT_EQ(MoneySteps(1.3), (std::vector<int>{100, 105}));
  EXPECT_EQ(Heard(SFX::COIN), 6);
}

TEST_F(CoinFlight, CoinsLandOnTheCounterAndTheTransitionDoesNotWaitForTheLast) {
  ASSERT_NO_FATAL_FAILURE(OnWinScreenWith(60));
  ASSERT_NO_FATAL_FAILURE(Tap(win->cont.get()));
  // A second press during the flight reaches nothing.
  ASSERT_NO_FATAL_FAILURE(Tap(win->cont.get()));
  EXPECT_EQ(Heard(SFX::ACCEPT), 1);
  Seconds(0.55);
  Vec3 counter = win->coinObj->transform()->position();
  Vec3 last = win->getCoin[5]->position();
  EXPECT_GT(glm::distance(last, counter), 1.0f);  // still on its way
  Seconds(0.5);                                   // 1.05 s after the press
  EXPECT_TRUE(ui()->transition->activeSelf());
  EXPECT_LT(gm()->Money(), 160);
  Seconds(0.2);
  EXPECT_EQ(gm()->Money(), 160);
}

// The wait before the transition is one real second: slowing the game's
// clock slows the coins, never the way back to the menu.
TEST_F(CoinFlight, TheTransitionFollowsOneRealSecondWhateverTheTimeScale) {
  ASSERT_NO_FATAL_FAILURE(OnWinScreenWith(60));
  ASSERT_NO_FATAL_FAILURE(Tap(win->cont.get()));
  Time::SetTimeScale(0.25f);
  Seconds(0.9);
  EXPECT_FALSE(ui()->transition->activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(ui()->transition->activeSelf());
  Time::SetTimeScale(1);
}

}  // namespace
}  // namespace trawl
