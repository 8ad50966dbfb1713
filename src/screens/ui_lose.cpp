#include "screens/ui_lose.h"

#include "core/game_manager.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text_label.h"
#include "screens/ui_common.h"

namespace trawl {

void UILose::OnCreate() {
  if (retry) retry->AddListener([this] { Retry(); });
}

void UILose::EnableUI() {
  GameManager* gm = GameManager::Instance();
  PlaySound(SFX::LOSE);
  // Whatever the catch earned, a lost stage pays the same, saved as the
  // screen opens; the button's coin flight only shows it arriving.
  gm->SettleLoss(CONSOLATION);
  ShowTotals(gm->TempMoney);
  if (gm->SkinUnlock() < 5) {
    if (GameObject* block = progressBlock()) block->SetActive(true);
    // The boat being earned, as on the win screen.
    ShowSkinIcon(gm->SkinUnlock());
    int progress = gm->WinLevel() % 5;
    if (fill) fill->fillAmount = static_cast<float>(progress) / 5;
    SetText(fillText, PercentText(progress * 20));
  } else if (GameObject* block = progressBlock()) {
    block->SetActive(false);
  }
}

void UILose::Fields(FieldTable<UILose>& t) {
  t.Add("reward", &UILose::reward);
  t.Add("playerCoin", &UILose::playerCoin);
  t.Add("level", &UILose::level);
  t.Add("fill", &UILose::fill);
  t.Add("fillText", &UILose::fillText);
  t.Add("skinIcon", &UILose::skinIcon);
  t.Add("skinSpr", &UILose::skinSpr);
  t.Add("retry", &UILose::retry);
  CoinFields(t);
  t.Message("EnableUI", &UILose::EnableUI);
  t.Message("Retry", &UILose::Retry);
  t.Message("Continue", &UILose::Continue);
}

}  // namespace trawl
