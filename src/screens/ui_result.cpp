#include "screens/ui_result.h"

#include <algorithm>

#include "core/chronos.h"
#include "core/economy.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "screens/ui_common.h"

namespace trawl {

void UIResult::FillResult(int rewardCoins) {
  GameManager* gm = GameManager::Instance();
  SetText(playerCoin, std::to_string(gm->Money()));
  SetText(reward, "+" + std::to_string(rewardCoins));
  SetText(level, "LEVEL " + std::to_string(gm->Level()));
  int progress = gm->WinLevel() % 5;
  if (fill) fill->fillAmount = progress / 5.0f;
  SetText(fillText, std::to_string(progress * 20) + "%");
  size_t next = static_cast<size_t>(std::max(0, gm->SkinUnlock()));
  if (skinIcon && next < skinSpr.size()) skinIcon->sprite = skinSpr[next];
}

void UIResult::Continue() {
  ButtonFeedback();
  GameManager* gm = GameManager::Instance();
  gm->SetMoney(economy::AddCoins(gm->Money(), gm->TempMoney));
  Chronos::WaitOnRealtimeSecond([] { UIManager::Instance()->StartTransition(0, false); }, 1);
}

}  // namespace trawl
