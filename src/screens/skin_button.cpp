/*
 * Passes the entry's skinID to the ledger as owned when the UnlockSkin message arrives. The game
 * manager must exist by then.
 */
#include "screens/skin_button.h"

#include "core/game_manager.h"
#include "platform/fields.h"
#include "platform/ui/toggle.h"

namespace trawl {

void SkinButton::UnlockSkin() {
  GameManager::Instance()->ledger.MarkSkinOwned(skinID);
}

void SkinButton::Fields(FieldTable<SkinButton>& t) {
  t.Add("skinID", &SkinButton::skinID);
  t.Add("selectedSkinToggle", &SkinButton::selectedSkinToggle);
  t.Add("locked", &SkinButton::locked);
  t.Message("UnlockSkin", &SkinButton::UnlockSkin);
}

}  // namespace trawl
