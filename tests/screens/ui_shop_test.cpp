// The shop on the real content: the locks by the bought flags at start-up, choosing a skin, and the reveal's unlock while the win shows.
#include <set>

#include <gtest/gtest.h>

#include "gameplay/level_controller.h"
#include "gameplay/player_skin.h"
#include "gameplay/skin_preview.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/toggle.h"
#include "screens/booted_game.h"
#include "screens/skin_button.h"
#include "screens/ui_menu.h"
#include "screens/ui_shop.h"

namespace trawl {
namespace {

class Shop : public test::BootedGame {
 protected:
  // Boots on a record with `totalSkin` reveals behind it, wearing `skinUsed`.
  void BootWith(int totalSkin, int skinUsed, std::set<int> bought = {}) {
    UserData d;
    d.tutorial = false;
    d.totalSkin = totalSkin;
    d.skinUsed = skinUsed;
    Seed(d);
    for (int i : bought) PlayerPrefs::Store().SetInt("SaveSkinBought" + std::to_string(i), 1);
    ASSERT_NO_FATAL_FAILURE(Boot());
    shop = dynamic_cast<UIShop*>(ui()->uiShop.get());
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->skinButton.size(), 6u);
  }
  Toggle* toggle(int i) { return shop->skinButton[static_cast<size_t>(i)]->selectedSkinToggle.get(); }
  // The entries a player can choose, by skin index.
  std::set<int> Unlocked() {
    std::set<int> open;
    for (int i = 0; i < 6; ++i) {
      SkinButton* b = shop->skinButton[static_cast<size_t>(i)].get();
      bool live = toggle(i)->interactable;
      EXPECT_EQ(b->locked->activeSelf(), !live) << "lock overlay of " << i;
      if (live) {
        open.insert(i);
      } else if (!toggle(i)->isOn) {
        EXPECT_EQ(shop->skinImg[static_cast<size_t>(i)]->sprite, shop->skinSpr[2]) << i;
      }
    }
    return open;
  }
  int Selected() {
    int on = -1;
    for (int i = 0; i < 6; ++i)
      if (toggle(i)->isOn) {
        EXPECT_EQ(on, -1) << "two entries on";
        on = i;
      }
    return on;
  }
  UIShop* shop = nullptr;
};

TEST_F(Shop, FreshSaveShowsTheFirstSkinChosenAndTheOthersLocked) {
  ASSERT_NO_FATAL_FAILURE(BootWith(0, 0));
  EXPECT_EQ(Unlocked(), (std::set<int>{0}));
  EXPECT_EQ(Selected(), 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(shop->skinButton[static_cast<size_t>(i)]->skinID, i);
}

TEST_F(Shop, AfterARestartTheLocksFollowTheBoughtFlags) {
  struct Case {
    int totalSkin, used;
    std::set<int> bought, unlocked;
  };
  // One reveal gave skin 1: it is open after the restart (counting reveals
  // along the order "021453" opened skin 2, never earned, and locked skin 1).
  // A reveal count that disagrees with the flags does not open anything.
  const Case cases[] = {
      {1, 1, {1}, {0, 1}},
      {2, 2, {1, 2}, {0, 1, 2}},
      {5, 3, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
      {4, 0, {1}, {0, 1}},
      {0, 0, {4}, {0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.totalSkin);
    ASSERT_NO_FATAL_FAILURE(BootWith(c.totalSkin, c.used, c.bought));
    EXPECT_EQ(Unlocked(), c.unlocked);
    EXPECT_EQ(Selected(), c.used);
    EXPECT_EQ(gm()->SkinUsed(), c.used);
    EXPECT_EQ(gm()->skinPreview->activeSkinIndex, c.used);
    // The choice restored on the hidden shop made no sound and no buzz.
    EXPECT_EQ(Heard(SFX::ACCEPT), 0);
    EXPECT_EQ(Felt(), 0);
    Enter(UISTATE::SHOP);  // opening the shop keeps the choice
    EXPECT_EQ(Selected(), c.used);
    EXPECT_EQ(shop->skinImg[static_cast<size_t>(c.used)]->sprite, shop->skinSpr[1]);
    TearDown();
    SetUp();
  }
}

TEST_F(Shop, ChoosingAnUnlockedSkinSoundsSavesAndReskinsBoatAndPreview) {
  ASSERT_NO_FATAL_FAILURE(BootWith(2, 0, {1, 2}));
  ASSERT_NO_FATAL_FAILURE(Tap(dynamic_cast<UIMenu*>(ui()->uiMenu.get())->shop.get()));
  Seconds(0.4);
  ASSERT_EQ(ui()->currState, UISTATE::SHOP);
  ASSERT_TRUE(gm()->LevelController && gm()->LevelController->playerSkin);
  Ref<GameObject> boatBefore = gm()->LevelController->playerSkin->currSkin;
  Forget();
  ASSERT_NO_FATAL_FAILURE(Tap(toggle(2)));
  EXPECT_EQ(Heard(SFX::ACCEPT), 1);
  EXPECT_EQ(Felt(), 1);
  EXPECT_EQ(gm()->SkinUsed(), 2);
  EXPECT_EQ(Selected(), 2);
  EXPECT_EQ(shop->skinImg[2]->sprite, shop->skinSpr[1]);
  EXPECT_EQ(shop->skinImg[0]->sprite, shop->skinSpr[0]);
  EXPECT_EQ(gm()->skinPreview->activeSkinIndex, 2);
  Seconds(0.1);
  EXPECT_NE(gm()->LevelController->playerSkin->currSkin, boatBefore);
  // A locked entry cannot be chosen.
  Forget();
  ASSERT_NO_FATAL_FAILURE(Tap(toggle(4)));
  EXPECT_EQ(gm()->SkinUsed(), 2);
  EXPECT_EQ(Heard(SFX::ACCEPT), 0);
  // Home closes like a dialog and returns to the menu after 0.35 s.
  ASSERT_NO_FATAL_FAILURE(Tap(shop->backHome.get()));
  EXPECT_EQ(Heard(SFX::ACCEPT), 1);
  Seconds(0.3);
  EXPECT_EQ(ui()->currState, UISTATE::SHOP);
  Seconds(0.1);
  EXPECT_EQ(ui()->currState, UISTATE::MENU);
}

TEST_F(Shop, ShowsTheMoneyOnEntry) {
  ASSERT_NO_FATAL_FAILURE(BootWith(0, 0));
  gm()->SetMoney(4321);
  Enter(UISTATE::SHOP);
  EXPECT_EQ(shop->playerCoin->text, "4321");
}

// The count left is what the win screen's bar still has to fill; none is
// offered once every boat is earned.
TEST(ShopHint, SaysHowManyWinsEarnTheNextBoat) {
  struct Case {
    int winLevel, skinUnlock;
    const char* text;
  };
  for (const Case& c : {Case{0, 0, "WIN 5 STAGES TO EARN A NEW BOAT"}, Case{1, 0, "WIN 4 MORE STAGES TO EARN A NEW BOAT"},
                        Case{4, 0, "WIN 1 MORE STAGE TO EARN A NEW BOAT"}, Case{5, 1, "WIN 5 STAGES TO EARN A NEW BOAT"},
                        Case{23, 4, "WIN 2 MORE STAGES TO EARN A NEW BOAT"}, Case{25, 5, ""}, Case{31, 5, ""}})
    EXPECT_EQ(UIShop::HintText(c.winLevel, c.skinUnlock), c.text) << c.winLevel << " wins, " << c.skinUnlock;
}

TEST_F(Shop, ShowsHowTheNextBoatIsEarnedUntilAllAre) {
  UserData d;
  d.tutorial = false;
  d.winLevel = 7;
  d.skinUnlock = 1;
  Seed(d);
  ASSERT_NO_FATAL_FAILURE(Boot());
  shop = dynamic_cast<UIShop*>(ui()->uiShop.get());
  ASSERT_NE(shop, nullptr);
  Enter(UISTATE::SHOP);
  ASSERT_NE(shop->hint.get(), nullptr);
  EXPECT_TRUE(shop->hint->gameObject()->activeInHierarchy());
  EXPECT_EQ(shop->hint->text, "WIN 3 MORE STAGES TO EARN A NEW BOAT");

  Enter(UISTATE::MENU);
  gm()->ledger.record.skinUnlock = 5;
  Enter(UISTATE::SHOP);
  EXPECT_FALSE(shop->hint->gameObject()->activeSelf());
}

}  // namespace
}  // namespace trawl
