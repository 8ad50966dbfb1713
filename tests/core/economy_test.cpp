// Prices, capacity and earnings stay in range whatever a record holds.
#include "core/economy.h"

#include <climits>

#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "gameplay/fish_movement.h"
#include "screens/ui_gameplay.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Worked from the numbers: the price rises 1200 over eight levels, 150 a level on average, and
// capacity 45 over nine, 5 a level. The win bonus for 2 is 100 + 20 * 2 = 140.
TEST(Economy, GameValuesAreTheRulesOnes) {
  EXPECT_EQ(economy::UpgradePrice(1), 250);
  EXPECT_EQ(economy::UpgradePrice(9), 1450);
  EXPECT_EQ(economy::NetCapacity(1, false), 10);
  EXPECT_EQ(economy::NetCapacity(10, false), 55);
  EXPECT_EQ(economy::NetCapacity(10, true), 5);
  EXPECT_EQ(economy::FishSalePrice(1), 5);
  EXPECT_EQ(economy::WinBonus(2), 140);
  EXPECT_EQ(economy::AddCoins(100, 45), 145);
}

// Each of these overflowed an int (undefined behaviour; shown as -2147483648).
TEST(Economy, ExtremesSaturateInsteadOfOverflowing) {
  EXPECT_EQ(economy::UpgradePrice(INT_MAX), INT_MAX);
  // The low end stops at INT_MIN rather than at zero, so a negative record gives a negative
  // result.
  EXPECT_EQ(economy::UpgradePrice(INT_MIN), INT_MIN);
  EXPECT_EQ(economy::NetCapacity(INT_MAX, false), INT_MAX);
  EXPECT_EQ(economy::NetCapacity(INT_MIN, false), INT_MIN);
  EXPECT_EQ(economy::FishSalePrice(INT_MAX), INT_MAX);
  EXPECT_EQ(economy::WinBonus(INT_MAX), INT_MAX);
  EXPECT_EQ(economy::WinBonus(INT_MIN), INT_MIN);
  EXPECT_EQ(economy::AddCoins(INT_MAX, 1), INT_MAX);
  EXPECT_EQ(economy::AddCoins(INT_MIN, -1), INT_MIN);
  // Opposite signs cannot overflow: 2147483647 - 2147483648 is exactly -1, so the sum must come
  // through unclamped.
  EXPECT_EQ(economy::AddCoins(INT_MAX, INT_MIN), -1);
}

class EconomyInGame : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
  }
};

// The screen and the fish code each have their own Capacity, so both are checked against the same
// limit.
TEST_F(EconomyInGame, CapacityShownAndUsedStayPositiveAtTheLargestUpgrade) {
  GameManager* gm = GameManager::Instance();
  gm->userData.upgradeRange = INT_MAX;
  EXPECT_EQ(UIGameplay::Capacity(), INT_MAX);
  EXPECT_EQ(FishMovement::Capacity(), INT_MAX);
  EXPECT_EQ(UIGameplay::FishCountText(3, UIGameplay::Capacity(), false), "3/<color=#FBDA13>2147483647");
}

TEST_F(EconomyInGame, WinBonusOnAHugeBalanceSaturates) {
  GameManager* gm = GameManager::Instance();
  gm->userData.upgradeIncome = INT_MAX;
  // Leaves room for only 5 more coins, while the bonus at this income is itself INT_MAX, so the
  // sum has to clamp.
  gm->TempMoney = INT_MAX - 5;
  // FinishGame pays only while a game is running, so the flag has to be set first.
  gm->IsGameplay = true;
  gm->FinishGame(true);
  Seconds(0.1);
  EXPECT_EQ(gm->TempMoney, INT_MAX);
}

}  // namespace
}  // namespace trawl
