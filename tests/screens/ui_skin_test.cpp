// The new-skin panel: claiming a reveal, stepping SkinUnlock past owned
// skins, and the all-owned test.
#include <set>

#include <gtest/gtest.h>

#include "gameplay/level_controller.h"
#include "gameplay/player_skin.h"
#include "gameplay/skin_preview.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "screens/booted_game.h"
#include "screens/skin_button.h"
#include "screens/ui_shop.h"
#include "screens/ui_skin.h"
#include "screens/ui_win.h"

namespace trawl {
namespace {

class NewSkin : public test::BootedGame {
 protected:
  // Seeds the save and one SaveSkinBought key per owned skin before Boot, so the game starts from
  // them. The assertions here only leave this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void BootWith(int skinUnlock, std::set<int> owned) {
    UserData d;
    d.tutorial = false;
    d.skinUnlock = skinUnlock;
    Seed(d);
    for (int i : owned) PlayerPrefs::Store().SetInt("SaveSkinBought" + std::to_string(i), 1);
    ASSERT_NO_FATAL_FAILURE(Boot());
    win = dynamic_cast<UIWin*>(ui()->uiWin.get());
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->getSkin);
    panel = win->getSkin->GetComponent<UISkin>();
    ASSERT_NE(panel, nullptr);
  }
  UIWin* win = nullptr;
  UISkin* panel = nullptr;
};

// A SkinUnlock of n puts skin n + 1 next. From 3 with 4, 5, 1 and 2 owned the value goes 4, 5,
// back to 0, 1, 2 and stops, because skin 3 is free. With all five owned there is nowhere to stop
// and it ends at 10.
TEST_F(NewSkin, CheckSkinWalksOnceAroundThePastOwnedSkins) {
  struct Row {
    int start;
    std::set<int> owned;
    int end;
  };
  const Row rows[] = {
      {0, {1, 2, 3, 4, 5}, 0},    // outside 1..5: untouched
      {10, {1, 2, 3, 4, 5}, 10},  // likewise
      {1, {}, 1},                 // the next skin is free: nothing moves
      {1, {2, 3}, 3},
      {1, {2, 3, 4, 5}, 0},  // passing skin 5 leads to skin 1
      {1, {1, 2, 3, 4, 5}, 10},
      {2, {3, 4, 5, 1}, 1},
      {2, {1, 2, 3, 4, 5}, 10},
      {3, {4, 5, 1, 2}, 2},
      {4, {5}, 0},
      {4, {1, 2, 3, 4, 5}, 10},
      {5, {}, 0},  // reset first, even when skin 1 is free
      {5, {1, 2, 3, 4}, 4},
      {5, {1, 2, 3, 4, 5}, 10},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "from " << r.start << ", expecting " << r.end);
    ASSERT_NO_FATAL_FAILURE(BootWith(r.start, r.owned));
    panel->CheckSkin();
    EXPECT_EQ(gm()->SkinUnlock(), r.end);
    // Every step is saved.
    UserData saved;
    std::string problem;
    // A row that ends where it started gives no step to look for in the store, so the saved text
    // is parsed only when the value moved.
    if (r.end != r.start) {
      ASSERT_TRUE(UserData::FromJson(PlayerPrefs::Store().GetString(UserData::kKey), &saved, &problem)) << problem;
      EXPECT_EQ(saved.skinUnlock, r.end);
    }
    EXPECT_EQ(panel->CheckTreasureSkin(), r.owned.size() == 5);
    // Each row needs a game booted from its own save. Rebuilding at the end of the loop, not the
    // start, leaves a live engine for the TearDown that gtest runs after the body.
    TearDown();
    SetUp();
  }
}

TEST_F(NewSkin, ClaimingTheFirstRevealUnlocksWearsAndRestartsTheProgress) {
  ASSERT_NO_FATAL_FAILURE(BootWith(0, {}));
  auto* shop = dynamic_cast<UIShop*>(ui()->uiShop.get());
  ASSERT_NE(shop, nullptr);
  Enter(UISTATE::INGAME);
  gm()->IsGameplay = false;
  gm()->SetWinLevel(4);
  Enter(UISTATE::WIN);
  Seconds(1);
  gm()->AddLatestLevel();  // the fifth win
  Seconds(0.5);
  ASSERT_TRUE(win->getSkin->activeSelf());
  // The reveal turns and names the boat being earned, with its fanfare.
  // (It turned the dinghy the player owns, unnamed and silent.)
  EXPECT_EQ(Heard(SFX::GETSKIN), 1);
  ASSERT_TRUE(panel->boatName);
  EXPECT_EQ(panel->boatName->text, "SPEEDBOAT");
  ASSERT_EQ(gm()->getSkin->skins.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(gm()->getSkin->skins[static_cast<size_t>(i)]->activeSelf(), i == 1) << i;
  ASSERT_TRUE(gm()->LevelController && gm()->LevelController->playerSkin);
  Ref<GameObject> boatBefore = gm()->LevelController->playerSkin->currSkin;
  Forget();
  ASSERT_NO_FATAL_FAILURE(Tap(panel->cont.get()));
  EXPECT_EQ(Heard(SFX::ACCEPT), 1);
  EXPECT_EQ(Felt(), 1);
  EXPECT_FALSE(win->getSkin->activeSelf());
  EXPECT_EQ(gm()->SkinUnlock(), 1);
  EXPECT_EQ(gm()->WinLevel(), 0);
  EXPECT_EQ(gm()->TotalSkin(), 1);
  EXPECT_EQ(gm()->SkinUsed(), 1);
  EXPECT_TRUE(gm()->skinBought[1]);
  EXPECT_EQ(PlayerPrefs::Store().GetInt("SaveSkinBought1"), 1);
  // The running shop already offers it, chosen.
  for (int i : {0, 1}) EXPECT_TRUE(shop->skinButton[static_cast<size_t>(i)]->selectedSkinToggle->interactable) << i;
  EXPECT_FALSE(shop->skinButton[2]->selectedSkinToggle->interactable);
  EXPECT_TRUE(shop->skinButton[1]->selectedSkinToggle->isOn);
  EXPECT_FALSE(shop->skinButton[0]->selectedSkinToggle->isOn);
  EXPECT_EQ(shop->skinImg[1]->sprite, shop->skinSpr[1]);
  EXPECT_EQ(shop->skinImg[0]->sprite, shop->skinSpr[0]);
  // Not on the stage that is about to go; the shop's preview turns it
  // already (it went on turning the dinghy until the next boot).
  Seconds(0.1);
  EXPECT_EQ(gm()->LevelController->playerSkin->currSkin, boatBefore);
  EXPECT_EQ(gm()->skinPreview->activeSkinIndex, 1);
  // The next stage wears it.
  ASSERT_NO_FATAL_FAILURE(Tap(win->cont.get()));
  Seconds(2);
  ASSERT_EQ(ui()->currState, UISTATE::MENU);
  EXPECT_EQ(gm()->SkinUsed(), 1);
  Enter(UISTATE::SHOP);
  EXPECT_TRUE(shop->skinButton[1]->selectedSkinToggle->isOn);
  EXPECT_FALSE(shop->skinButton[0]->selectedSkinToggle->isOn);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(gm()->skinPreview->skinObj[static_cast<size_t>(i)]->activeSelf(), i == 1) << "preview model " << i;
}

}  // namespace
}  // namespace trawl
