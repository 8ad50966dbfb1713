// The main menu on the real content: the upgrade rules and prices, the
// purchases in their two orders, the refused purchase, the effects and the
// net that grows behind the menu.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "gameplay/level_controller.h"
#include "gameplay/player_skin.h"
#include "platform/physics/rigidbody.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/rich_text_label.h"
#include "screens/button_look.h"
#include "screens/ui_menu.h"
#include "screens/booted_game.h"

namespace trawl {
namespace {

// These checks call UIMenu's static functions directly, so no game is booted. Every row fits 100 +
// 150 * level: level 5 gives 100 + 750 = 850. Price still returns a number at level 10, 1600,
// while the labels already read MAX, so the cap has to be enforced apart from the price.
TEST(UpgradeRules, PriceAndLabelsForEveryLevel) {
  struct Row {
    int level, price;
    const char* income;
    const char* size;
    const char* priceText;
  };
  const Row rows[] = {
      {0, 100, "INCOME LVL 0", "SIZE LVL 0", "<sprite=22> 100"},  // not produced by the game
      {1, 250, "INCOME LVL 1", "SIZE LVL 1", "<sprite=22> 250"},
      {2, 400, "INCOME LVL 2", "SIZE LVL 2", "<sprite=22> 400"},
      {5, 850, "INCOME LVL 5", "SIZE LVL 5", "<sprite=22> 850"},
      {8, 1300, "INCOME LVL 8", "SIZE LVL 8", "<sprite=22> 1300"},
      {9, 1450, "INCOME LVL 9", "SIZE LVL 9", "<sprite=22> 1450"},
      {10, 1600, "INCOME LVL MAX", "SIZE LVL MAX", "MAX"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.level);
    EXPECT_EQ(UIMenu::Price(r.level), r.price);
    EXPECT_EQ(UIMenu::LevelText("INCOME", r.level), r.income);
    EXPECT_EQ(UIMenu::LevelText("SIZE", r.level), r.size);
    EXPECT_EQ(UIMenu::PriceText(r.level), r.priceText);
  }
  // Equality is enough; the top level is never for sale.
  EXPECT_TRUE(UIMenu::CanBuy(1, 250));
  EXPECT_FALSE(UIMenu::CanBuy(1, 249));
  EXPECT_FALSE(UIMenu::CanBuy(10, 1000000));
  // Level 1 costs 250, so 100 in hand leaves 150 missing. The text is empty in two different
  // cases: when the money suffices, and at the top level however little money there is.
  EXPECT_EQ(UIMenu::NeedText(1, 100), "NEED 150 MORE");
  EXPECT_EQ(UIMenu::NeedText(1, 250), "");
  EXPECT_EQ(UIMenu::NeedText(10, 0), "");
}

// Shared by the purchase and play button tests, which call BootWith first because menu stays null
// until then.
class Menu : public test::BootedGame {
 protected:
  // The record is seeded before Boot so that the game starts on it. The closing Forget drops
  // sounds and vibrations from the start-up, so later counts belong to the test alone. A failed
  // ASSERT leaves only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  void BootWith(int money, int income, int range) {
    UserData d;
    d.money = money;
    d.upgradeIncome = income;
    d.upgradeRange = range;
    d.tutorial = false;
    Seed(d);
    ASSERT_NO_FATAL_FAILURE(Boot());
    menu = dynamic_cast<UIMenu*>(ui()->uiMenu.get());
    ASSERT_NE(menu, nullptr);
    Forget();
  }
  // Parses the record out of the preferences store instead of asking gm(), so a purchase that
  // changed only the live values would show up here. A parse failure is reported, but the test
  // goes on with whatever d holds.
  static UserData Saved() {
    UserData d;
    std::string problem;
    EXPECT_TRUE(UserData::FromJson(PlayerPrefs::Store().GetString(UserData::kKey), &d, &problem)) << problem;
    return d;
  }
  // Effect templates the shipped content does not have yet, so a request
  // has something to show.
  static void AddEffect(const std::string& name) {
    // The template is stored under the plain name, but its object carries the suffix Fx: "Upgrade"
    // yields "UpgradeFx", the name the scene is searched for later.
    Engine::Get().Service<ResourceStore>().BuildTemplate(std::string(Const::PARTICLE_PATH) + name,
                                                         Json{{"name", name + "Fx"}}, "test");
  }
  UIMenu* menu = nullptr;
};

TEST_F(Menu, FreshProgressOffersNeitherUpgradeAndSaysWhatIsMissing) {
  ASSERT_NO_FATAL_FAILURE(BootWith(100, 1, 1));
  EXPECT_EQ(menu->money->text, "100");
  EXPECT_EQ(menu->level->text, "LEVEL 1");
  // Both cards start at level 1 and must behave alike, so one loop covers them; name serves as the
  // expected level label and as the trace on failure.
  for (auto [button, lvl, price, need, name] :
       {std::tuple{menu->upIncome, menu->lvlIncome, menu->priceIncome, menu->needIncome, "INCOME LVL 1"},
        std::tuple{menu->upRange, menu->lvlRange, menu->priceRange, menu->needRange, "SIZE LVL 1"}}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(lvl->text, name);
    EXPECT_EQ(price->text, "<sprite=22> 250");
    EXPECT_TRUE(need->gameObject()->activeSelf());
    EXPECT_EQ(need->text, "NEED 150 MORE");
    // The card's icon dims along with the grey price.
    auto* look = button->GetComponent<ButtonLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->isDimmed());
  }
}

// The one purchase spends 250 - 250 = 0. Income then stands at level 2 with a price of 400, while
// size stays at level 1 and lacks its full 250.
TEST_F(Menu, MoneyEqualToThePriceBuysAndTheRefreshClosesBothOffers) {
  ASSERT_NO_FATAL_FAILURE(BootWith(250, 1, 1));
  EXPECT_TRUE(menu->upIncome->interactable);
  EXPECT_TRUE(menu->upRange->interactable);
  EXPECT_FALSE(menu->needIncome->gameObject()->activeSelf());
  ASSERT_NO_FATAL_FAILURE(Tap(menu->upIncome.get()));
  EXPECT_EQ(gm()->Money(), 0);
  EXPECT_EQ(gm()->UpgradeIncome(), 2);
  EXPECT_EQ(Heard(SFX::BUY), 1);
  EXPECT_EQ(Felt(), 1);
  // Buying one made the other unaffordable too.
  EXPECT_FALSE(menu->upIncome->interactable);
  EXPECT_FALSE(menu->upRange->interactable);
  EXPECT_EQ(menu->money->text, "0");
  EXPECT_EQ(menu->lvlIncome->text, "INCOME LVL 2");
  EXPECT_EQ(menu->priceIncome->text, "<sprite=22> 400");
  EXPECT_EQ(menu->needRange->text, "NEED 250 MORE");
  UserData saved = Saved();
  EXPECT_EQ(saved.money, 0);
  EXPECT_EQ(saved.upgradeIncome, 2);
}

// Level 9 with exactly the price: one purchase reaches the top level.
class TopLevel : public Menu, public ::testing::WithParamInterface<bool> {};

// The parameter picks the upgrade under test, true for income; the other one stays at level 1.
TEST_P(TopLevel, NineToTenShowsMaxWhateverTheMoney) {
  bool income = GetParam();
  ASSERT_NO_FATAL_FAILURE(BootWith(1450, income ? 9 : 1, income ? 1 : 9));
  Ref<Button> button = income ? menu->upIncome : menu->upRange;
  ASSERT_TRUE(button->interactable);
  ASSERT_NO_FATAL_FAILURE(Tap(button.get()));
  EXPECT_EQ(gm()->Money(), 0);
  EXPECT_EQ(income ? gm()->UpgradeIncome() : gm()->UpgradeRange(), 10);
  EXPECT_EQ((income ? menu->lvlIncome : menu->lvlRange)->text, income ? "INCOME LVL MAX" : "SIZE LVL MAX");
  EXPECT_EQ((income ? menu->priceIncome : menu->priceRange)->text, "MAX");
  EXPECT_FALSE((income ? menu->needIncome : menu->needRange)->gameObject()->activeSelf());
  // With no money left the button would be off anyway. Plenty of money and a refresh through
  // EnableUI show that the level cap alone keeps it off.
  gm()->SetMoney(100000);
  menu->EnableUI();
  EXPECT_FALSE(button->interactable);
}

INSTANTIATE_TEST_SUITE_P(IncomeAndSize, TopLevel, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Income" : "Size"; });

TEST_F(Menu, RefusedPurchaseStillSoundsAndChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(BootWith(249, 1, 1));
  std::string before = PlayerPrefs::Store().GetString(UserData::kKey);
  // The methods are called directly because at 249 the buttons are not interactable, so a tap
  // would not get as far as the purchase check.
  menu->UpgradeIncome();
  menu->UpgradeRange();
  EXPECT_EQ(Heard(SFX::BUY), 2);
  EXPECT_EQ(Felt(), 2);
  EXPECT_EQ(gm()->Money(), 249);
  EXPECT_EQ(gm()->UpgradeIncome(), 1);
  EXPECT_EQ(gm()->UpgradeRange(), 1);
  // Comparing the whole stored text catches a change to any field of the record, not just the
  // three read above.
  EXPECT_EQ(PlayerPrefs::Store().GetString(UserData::kKey), before);
}

TEST_F(Menu, EachPurchaseStartsItsEffectOverTheBoatAndTheNetGrowsAtOnce) {
  ASSERT_NO_FATAL_FAILURE(BootWith(10000, 1, 1));
  AddEffect("Upgrade");
  AddEffect("Upgrade_Yellow");
  ASSERT_TRUE(gm()->Player);
  ASSERT_TRUE(gm()->LevelController && gm()->LevelController->playerSkin);
  PlayerSkin* skin = gm()->LevelController->playerSkin.get();
  if (!skin->net) {
    // A stand-in net where the stage's player template has none.
    GameObject* net = GameObject::Create("Net");
    net->transform()->SetParent(skin->transform());
    skin->net = net->AddComponent<Rigidbody>();
  }
  // Taken before the purchase, as the effect is expected where the boat stood at that moment.
  Vec3 boat = gm()->Player->position();

  menu->UpgradeRange();
  EXPECT_EQ(gm()->UpgradeRange(), 2);
  EXPECT_EQ(gm()->Money(), 10000 - 250);
  Seconds(0.5);  // the net's scale tween and the effect's load
  EXPECT_NEAR(skin->net->transform()->localScale.x, PlayerSkin::NetScale(2), 1e-4);
  GameObject* fx = Engine::Get().scene().FindByName("UpgradeFx");
  ASSERT_NE(fx, nullptr);
  EXPECT_NEAR(glm::distance(fx->transform()->position(), boat), 0, 1e-3);
  // Each upgrade has its own effect; after the size purchase alone the yellow one must not exist
  // yet.
  EXPECT_EQ(Engine::Get().scene().FindByName("Upgrade_YellowFx"), nullptr);

  menu->UpgradeIncome();
  EXPECT_EQ(gm()->UpgradeIncome(), 2);
  Seconds(0.5);
  EXPECT_NE(Engine::Get().scene().FindByName("Upgrade_YellowFx"), nullptr);
  Seconds(2);  // both lifetimes of 2 s are over
  // By now the first effect was requested 3 s ago and the second 2.5 s ago, which leaves at least
  // half a second beyond the lifetime for loading.
  EXPECT_EQ(Engine::Get().scene().FindByName("UpgradeFx"), nullptr);
  EXPECT_EQ(Engine::Get().scene().FindByName("Upgrade_YellowFx"), nullptr);
}

class PlayButton : public Menu, public ::testing::WithParamInterface<bool> {};

TEST_P(PlayButton, OpensTheTutorialOnlyWhileItIsPending) {
  bool pending = GetParam();
  ASSERT_NO_FATAL_FAILURE(BootWith(100, 1, 1));
  // Set after the boot, which always starts with the tutorial done, so the press has to go by the
  // current flag and not by the one loaded at start-up.
  gm()->SetTutorial(pending);
  ASSERT_NO_FATAL_FAILURE(Tap(menu->play.get()));
  Frames(2);
  EXPECT_EQ(ui()->currState, pending ? UISTATE::TUTORIAL : UISTATE::INGAME);
  EXPECT_EQ(Heard(SFX::ACCEPT), 1);
  EXPECT_EQ(Felt(), 1);
}

INSTANTIATE_TEST_SUITE_P(TutorialPendingOrNot, PlayButton, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TutorialPending" : "TutorialDone"; });

// On a phone held upright the boat waiting behind the menu, and its net at
// the smallest and the largest size, stand clear of the cards and buttons.
struct MenuScreen {
  // Becomes part of the test's name, so it must be unique and made of letters and digits only.
  const char* name;
  int width, height, range;
};

class MenuLayout : public test::BootedGame, public ::testing::WithParamInterface<MenuScreen> {
 protected:
  // GoogleTest constructs the fixture before it calls SetUp, so the screen size is already in the
  // options when set-up begins.
  MenuLayout() { options.screen = {GetParam().width, GetParam().height}; }
};

TEST_P(MenuLayout, BoatStandsClearOfTheCards) {
  UserData d;
  d.tutorial = false;
  // The saved size level sets how large the net behind the menu is; 1 and 10 are the two ends.
  d.upgradeRange = GetParam().range;
  Seed(d);
  ASSERT_NO_FATAL_FAILURE(Boot());
  ExpectClearOfBoat(ui()->mainMenu.get(), {"Panel/Upgrades/Income", "Panel/Upgrades/Range", "Panel/Play", "Panel/Shop"});
}

// Two screens are close to 9:16 (750 / 1334 is about 0.562) and the tall one is narrower, 1080 /
// 2340 or about 0.46. The largest net is tried on both shapes.
INSTANTIATE_TEST_SUITE_P(Phones, MenuLayout,
                         ::testing::Values(MenuScreen{"NineBySixteen", 540, 960, 1}, MenuScreen{"Tall", 1080, 2340, 1},
                                           MenuScreen{"Short", 750, 1334, 1}, MenuScreen{"TallLargestNet", 1080, 2340, 10},
                                           MenuScreen{"NineBySixteenLargestNet", 540, 960, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trawl
