/*
 * Presents a newly earned boat and claims it when the button is pressed. Reveal fills in the name;
 * Continue has the shop unlock the skin, restarts the progress in the ledger and hides the panel.
 * CheckSkin works apart from that path, on the SkinUnlock counter reached through the game
 * manager.
 */
#include "screens/ui_skin.h"

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/text_label.h"
#include "screens/ui_common.h"
#include "screens/ui_shop.h"

namespace trawl {

namespace {
bool Owned(int skin) { return GameManager::Instance()->ledger.Owned(skin); }
}  // namespace

void UISkin::OnCreate() {
  if (cont) cont->AddListener([this] { Continue(); });
}

void UISkin::Reveal() {
  int skin = GameManager::Instance()->ledger.SkinBeingEarned();
  // A skin number outside boatNames leaves the label's text as it was.
  if (boatName && skin >= 0 && static_cast<size_t>(skin) < boatNames.size())
    boatName->text = boatNames[static_cast<size_t>(skin)];
  PlaySound(SFX::GETSKIN);
}

void UISkin::Continue() {
  ButtonFeedback();
  GameManager* gm = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (auto* shop = ui ? dynamic_cast<UIShop*>(ui->uiShop.get()) : nullptr) shop->UnlockTreasureSkin();
  gm->ledger.RestartSkinProgress();
  gameObject()->SetActive(false);
}

// One walk around skins 1 to 5, starting after the current one; skin 5 is
// followed by skin 1, which is why passing it sets 0.
void UISkin::CheckSkin() {
  GameManager* gm = GameManager::Instance();
  int s = gm->SkinUnlock();
  if (s < 1 || s > 5) return;
  if (s == 5) {
    gm->SetSkinUnlock(0);
    s = 0;  // the walk then examines 1 to 5
  }
  for (int step = 1; step <= 5; ++step) {
    // With s = 3 this visits 4, 5, 1, 2, 3. If 4 is owned and 5 is not, SkinUnlock stops at 4, one
    // before the skin still to earn.
    int c = (s + step - 1) % 5 + 1;
    if (!Owned(c)) return;
    if (step == 5) gm->SetSkinUnlock(ALL_OWNED);
    else gm->SetSkinUnlock(c == 5 ? 0 : c);
  }
}

bool UISkin::CheckTreasureSkin() {
  const ProgressLedger& ledger = GameManager::Instance()->ledger;
  // Index 0 is skipped, so a list with no later entries counts as complete.
  for (size_t i = 1; i < ledger.skinBought.size(); ++i)
    if (!ledger.skinBought[i]) return false;
  return true;
}

void UISkin::Fields(FieldTable<UISkin>& t) {
  t.Add("cont", &UISkin::cont);
  t.Add("boatName", &UISkin::boatName);
  t.Add("boatNames", &UISkin::boatNames);
  t.Message("Reveal", &UISkin::Reveal);
  t.Message("Continue", &UISkin::Continue);
  t.Message("CheckSkin", &UISkin::CheckSkin);
}

}  // namespace trawl
