// A shop entry marking its skin owned: saved, with the shop left as it is.
#include <gtest/gtest.h>

#include "platform/ui/toggle.h"
#include "screens/booted_game.h"
#include "screens/skin_button.h"
#include "screens/ui_shop.h"

namespace trawl {
namespace {

class Entry : public test::BootedGame {};

TEST_F(Entry, UnlockSkinSavesTheFlagOnlyAndOutOfRangeIdsAreIgnored) {
  ASSERT_NO_FATAL_FAILURE(Boot());
  auto* shop = dynamic_cast<UIShop*>(ui()->uiShop.get());
  ASSERT_NE(shop, nullptr);
  SkinButton* third = shop->skinButton[3].get();
  third->UnlockSkin();
  EXPECT_TRUE(gm()->skinBought[3]);
  EXPECT_EQ(PlayerPrefs::Store().GetInt("SaveSkinBought3", -1), 1);
  EXPECT_EQ(PlayerPrefs::Store().GetInt("SaveSkinBought2", -1), 0);
  EXPECT_FALSE(third->selectedSkinToggle->interactable);  // the display waits for a reveal
  EXPECT_EQ(gm()->TotalSkin(), 0);
  EXPECT_EQ(gm()->SkinUnlock(), 0);
  third->skinID = 9;
  third->UnlockSkin();
  EXPECT_EQ(gm()->skinBought.size(), 6u);
}

}  // namespace
}  // namespace trawl
