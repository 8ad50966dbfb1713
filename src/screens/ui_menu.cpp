#include "screens/ui_menu.h"

#include "core/economy.h"
#include "core/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/rich_text_label.h"
#include "screens/ui_common.h"

namespace trawl {

void UIMenu::FirstTick() {
  anim = GetComponent<Animator>();
  if (settings) settings->AddListener([this] { Setting(); });
  if (play) play->AddListener([this] { Play(); });
  if (shop) shop->AddListener([this] { Shop(); });
}

void UIMenu::EnableUI() {
  GameManager* gm = GameManager::Instance();
  SetText(money, std::to_string(gm->Money()));
  SetText(level, "LEVEL " + std::to_string(gm->Level()));
  auto price = [](int l) { return economy::UpgradePrice(l); };
  auto upgrade = [&](const Ref<Button>& button, const Ref<RichTextLabel>& lvl, const Ref<RichTextLabel>& cost,
                     const char* name, int l) {
    if (button) button->interactable = l < 10 && gm->Money() >= price(l);
    SetText(lvl, std::string(name) + " LVL " + (l < 10 ? std::to_string(l) : "MAX"));
    SetText(cost, l < 10 ? CoinText(price(l)) : "MAX");
  };
  upgrade(upIncome, lvlIncome, priceIncome, "INCOME", gm->UpgradeIncome());
  upgrade(upRange, lvlRange, priceRange, "SIZE", gm->UpgradeRange());
}

void UIMenu::Back() {
  ButtonFeedback();
  RequestState(UISTATE::LEAVE);
}

void UIMenu::Play() {
  ButtonFeedback();
  RequestState(GameManager::Instance()->Tutorial() ? UISTATE::TUTORIAL : UISTATE::INGAME);
}

void UIMenu::Setting() {
  ButtonFeedback();
  RequestState(UISTATE::SETTINGS);
}

void UIMenu::Shop() {
  ButtonFeedback();
  RequestState(UISTATE::SHOP);
}

void UIMenu::Fields(FieldTable<UIMenu>& t) {
  t.Add("anim", &UIMenu::anim);
  t.Add("money", &UIMenu::money);
  t.Add("level", &UIMenu::level);
  t.Add("settings", &UIMenu::settings);
  t.Add("play", &UIMenu::play);
  t.Add("shop", &UIMenu::shop);
  t.Add("upIncome", &UIMenu::upIncome);
  t.Add("upRange", &UIMenu::upRange);
  t.Add("lvlIncome", &UIMenu::lvlIncome);
  t.Add("lvlRange", &UIMenu::lvlRange);
  t.Add("priceIncome", &UIMenu::priceIncome);
  t.Add("priceRange", &UIMenu::priceRange);
  t.Message("EnableUI", &UIMenu::EnableUI);
  t.Message("Play", &UIMenu::Play);
  t.Message("Setting", &UIMenu::Setting);
  t.Message("Shop", &UIMenu::Shop);
}

}  // namespace trawl
