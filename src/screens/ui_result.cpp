#include "screens/ui_result.h"

#include "core/economy.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "platform/random.h"
#include "platform/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text_label.h"
#include "screens/ui_common.h"

namespace trawl {

void UIResult::ShowTotals(int rewardCoins) {
  GameManager* gm = GameManager::Instance();
  SetText(reward, RewardText(rewardCoins));
  SetText(level, "LEVEL " + std::to_string(gm->Level()));
  SetText(playerCoin, std::to_string(gm->Money()));
}

void UIResult::ShowSkinIcon(int index) {
  // An index outside the list keeps the icon already shown.
  if (skinIcon && index >= 0 && static_cast<size_t>(index) < skinSpr.size())
    skinIcon->sprite = skinSpr[static_cast<size_t>(index)];
}

GameObject* UIResult::progressBlock() const { return ParentObject(fill.get()); }

void UIResult::Continue() {
  ButtonFeedback();
  GameManager* gm = GameManager::Instance();
  // The coins are saved before they fly: a press before the level advance
  // settles the win now, and whatever is not banked yet is banked.
  gm->SettlePendingWin();
  gm->BankTempMoney();
  temp = gm->TempMoney / 6;
  tempTotalCoin = economy::AddCoins(gm->Money(), gm->TempMoney);
  GetMoneyAnimation();
  StartSequence(this, BackToTheMenu());
}

Sequence UIResult::BackToTheMenu() {
  // The coins are still landing when the transition starts to close.
  co_await WaitForSecondsRealtime(1);
  if (UIManager* m = UIManager::Instance()) m->StartTransition(0, false);
}

void UIResult::GetMoneyAnimation() {
  // No second press until the next screen state lowers the blocker.
  if (UIManager* m = UIManager::Instance()) SetActive(m->raycast, true);
  StartSequence(this, FlyCoins());
}

Sequence UIResult::FlyCoins() {
  Vec3 target = coinObj ? coinObj->transform()->position() : Vec3(0);
  // All take off together, each a little slower than the last, so they land
  // in this order.
  std::vector<std::pair<Ref<RectTransform>, Tween>> flights;
  for (size_t i = 0; i < getCoin.size(); ++i) {
    RectTransform* coin = getCoin[i].get();
    if (!coin) continue;
    coin->gameObject()->SetActive(true);
    coin->anchoredPosition = {0, 0};
    int a = Random::Range(-80, 80);
    int b = Random::Range(-120, 120);
    DoBlendableLocalMoveBy(coin, Vec3(static_cast<float>(a), static_cast<float>(b), 0), 0.2f);
    flights.emplace_back(coin, DoMove(coin, target, 0.3f + 0.1f * static_cast<float>(i)).SetDelay(0.3f));
  }
  for (size_t landed = 0; landed < flights.size(); ++landed) {
    co_await flights[landed].second;
    CoinArrived(flights[landed].first.get(), landed);
  }
}

// The first five coins bring an equal share; the sixth sets the exact total,
// so the remainder of the division is never lost.
void UIResult::CoinArrived(RectTransform* coin, size_t landed) {
  PlaySound(SFX::COIN);
  if (coin) coin->gameObject()->SetActive(false);
  // The coins are saved already: each one only moves what the counter shows.
  ProgressLedger& ledger = GameManager::Instance()->ledger;
  if (landed == 5) ledger.ShowAllCoins();
  else ledger.ShowCoins(temp);
  VibrateTap();
  SetText(playerCoin, std::to_string(GameManager::Instance()->Money()));
  // The counter gives a little bump for every coin it takes in.
  if (GameObject* counter = coinObj ? ParentObject(coinObj->transform()) : nullptr) {
    Transform* t = counter->transform();
    KillTweens(t);
    t->localScale = Vec3(1);
    DoPunchScale(t, Vec3(0.12f), 0.2f, 4, 1);
  }
}

}  // namespace trawl
