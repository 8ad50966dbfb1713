#include "screens/ui_lose.h"

#include "core/game_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text_label.h"

namespace trawl {

void UILose::EnableUI() {
  GameManager* gm = GameManager::Instance();
  gm->TempMoney = 10;
  FillResult(gm->TempMoney);
  if (retry) {
    retry->RemoveAllListeners();
    retry->AddListener([this] { Retry(); });
  }
}

// Like continuing: the coins are banked and the transition leads back to
// the menu, not straight into play.
void UILose::Retry() { Continue(); }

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
  t.Message("Retry", &UILose::Retry);
  t.Message("Continue", &UILose::Continue);
}

}  // namespace trawl
