#include "screens/ui_shop.h"

#include "core/game_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text_label.h"
#include "platform/ui/toggle_group.h"
#include "screens/skin_button.h"
#include "screens/ui_common.h"

namespace trawl {

Sequence UIShop::Init() {
  if (backHome) backHome->AddListener([this] { Home(); });
  skinButton.clear();
  skinImg.clear();
  for (auto& s : skin) {
    skinButton.push_back(s ? s->GetComponent<SkinButton>() : nullptr);
    skinImg.push_back(s ? s->GetComponent<Image>() : nullptr);
  }
  co_await WaitForPhysicsTick();
}

void UIShop::EnableUI() {
  GameManager* gm = GameManager::Instance();
  SetText(playerCoin, std::to_string(gm->Money()));
  for (size_t i = 0; i < skinButton.size(); ++i) {
    bool owned = i < gm->skinBought.size() && gm->skinBought[i];
    if (skinButton[i] && skinButton[i]->lockIcon) skinButton[i]->lockIcon->gameObject()->SetActive(!owned);
    if (skinImg[i] && skinSpr.size() >= 3)
      skinImg[i]->sprite = static_cast<int>(i) == gm->SkinUsed() ? skinSpr[1] : owned ? skinSpr[0] : skinSpr[2];
  }
}

void UIShop::Home() {
  ButtonFeedback();
  RequestState(UISTATE::MENU, 0.35f);
}

void UIShop::Fields(FieldTable<UIShop>& t) {
  t.Add("backHome", &UIShop::backHome);
  t.Add("skinOrder", &UIShop::skinOrder);
  t.Add("playerCoin", &UIShop::playerCoin);
  t.Add("skinSpr", &UIShop::skinSpr);
  t.Add("toggleGroup", &UIShop::toggleGroup);
  t.Add("skin", &UIShop::skin);
  t.Add("skinButton", &UIShop::skinButton);
  t.Add("skinImg", &UIShop::skinImg);
  t.Message("Home", &UIShop::Home);
}

}  // namespace trawl
