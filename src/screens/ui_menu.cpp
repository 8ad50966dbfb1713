/*
 * Shows the player's progress as the main menu and sells the two upgrades. EnableUI is where
 * labels, prices and button states are worked out from the coins and the upgrade levels, and a
 * purchase that goes through calls it again to show the new balance. Play, settings, shop and back
 * each give tap feedback and request another screen state. The text builders are static and work
 * from their arguments, so they need no menu object.
 */
#include "screens/ui_menu.h"

#include "core/game_manager.h"
#include "effects/particle_manager.h"
#include "gameplay/level_controller.h"
#include "gameplay/player_skin.h"
#include "platform/anim/animator.h"
#include "platform/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/rich_text_label.h"
#include "screens/ui_common.h"

namespace trawl {

namespace {

// The celebration over the boat behind the menu; nothing when no stage is loaded.
void UpgradeEffect(const char* name) {
  GameManager* gm = GameManager::Instance();
  ParticleManager* pm = ParticleManager::Instance();
  if (!pm || !gm->Player) return;
  pm->StartParticle(name, gm->Player->position(), 2.0f, 0.0f);
}

void ShowNeed(const Ref<RichTextLabel>& label, int level, int money) {
  if (!label) return;
  std::string text = UIMenu::NeedText(level, money);
  // Switches the label's whole object, so a hint hidden while the upgrade was affordable comes
  // back once the coins run short.
  label->gameObject()->SetActive(!text.empty());
  label->text = text;
}

}  // namespace

std::string UIMenu::LevelText(const char* name, int level) {
  // The level shows as a number below the cap and as "INCOME LVL MAX" from the cap on.
  return std::string(name) + " LVL " + (level < MAX_LEVEL ? std::to_string(level) : "MAX");
}

// The price is looked up only below the cap, since the top level has no next one to pay for.
std::string UIMenu::PriceText(int level) { return level < MAX_LEVEL ? CoinText(Price(level)) : "MAX"; }

std::string UIMenu::NeedText(int level, int money) {
  // The cap is tested first, so Price is not asked about a level beyond the last. With a price of
  // 250, 180 coins give "NEED 70 MORE" and exactly 250 give "", the same limit at which CanBuy
  // turns true.
  if (level >= MAX_LEVEL || money >= Price(level)) return "";
  return "NEED " + std::to_string(Price(level) - money) + " MORE";
}

void UIMenu::FirstTick() {
  anim = GetComponent<Animator>();
  if (settings) settings->AddListener([this] { Setting(); });
  if (play) play->AddListener([this] { Play(); });
  if (shop) shop->AddListener([this] { Shop(); });
  if (upIncome) upIncome->AddListener([this] { UpgradeIncome(); });
  if (upRange) upRange->AddListener([this] { UpgradeRange(); });
}

void UIMenu::EnableUI() {
  GameManager* gm = GameManager::Instance();
  int coins = gm->Money();
  int income = gm->UpgradeIncome(), range = gm->UpgradeRange();
  SetText(money, std::to_string(coins));
  SetText(level, "LEVEL " + std::to_string(gm->Level()));
  // Both cards are judged against the same reading of the coins, so they cannot disagree about the
  // balance.
  if (upIncome) upIncome->interactable = CanBuy(income, coins);
  if (upRange) upRange->interactable = CanBuy(range, coins);
  SetText(lvlIncome, LevelText("INCOME", income));
  SetText(lvlRange, LevelText("SIZE", range));
  SetText(priceIncome, PriceText(income));
  SetText(priceRange, PriceText(range));
  ShowNeed(needIncome, income, coins);
  ShowNeed(needRange, range, coins);
}

void UIMenu::Back() {
  ButtonFeedback();
  RequestState(UISTATE::LEAVE);
}

void UIMenu::Play() {
  ButtonFeedback();
  // A pending tutorial sends the player to its own state instead of straight into the game.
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

// The purchase sounds before the money is checked, so a refused tap is
// heard too. The level cap is the button's business: EnableUI leaves it
// non-interactable at the top level.
void UIMenu::UpgradeIncome() {
  ButtonFeedback(SFX::BUY);
  GameManager* gm = GameManager::Instance();
  // The price and the level in one save: no moment has the coins spent and
  // the level unchanged.
  if (!gm->ledger.BuyUpgrade(ProgressLedger::Upgrade::INCOME)) return;
  // Reached only once the ledger has accepted the purchase; a refusal leaves the menu as it was.
  UpgradeEffect("Upgrade_Yellow");
  EnableUI();
}

void UIMenu::UpgradeRange() {
  ButtonFeedback(SFX::BUY);
  GameManager* gm = GameManager::Instance();
  // Has to succeed before the effect and the net's growth, so a refused tap makes a sound but
  // changes nothing on screen.
  if (!gm->ledger.BuyUpgrade(ProgressLedger::Upgrade::RANGE)) return;
  UpgradeEffect("Upgrade");
  // The net of the boat waiting behind the menu grows at once.
  if (gm->LevelController && gm->LevelController->playerSkin) gm->LevelController->playerSkin->UpgradeSize();
  // Refreshes both cards, because the coins are shared: paying for size can leave too few for
  // income.
  EnableUI();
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
  t.Add("needIncome", &UIMenu::needIncome);
  t.Add("needRange", &UIMenu::needRange);
  t.Message("EnableUI", &UIMenu::EnableUI);
  t.Message("Play", &UIMenu::Play);
  t.Message("Setting", &UIMenu::Setting);
  t.Message("Shop", &UIMenu::Shop);
  // The upgrade messages run the same methods as the button listeners, so the ledger's check
  // applies whichever way a purchase is triggered.
  t.Message("UpgradeIncome", &UIMenu::UpgradeIncome);
  t.Message("UpgradeRange", &UIMenu::UpgradeRange);
}

}  // namespace trawl
