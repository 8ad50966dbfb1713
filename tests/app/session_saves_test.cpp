// A session through the real screens under driver scripts, from a seeded
// record: the reveal shows the boat being earned, the shop after a restart
// locks by what is owned, the lose icon, coins and level surviving a quit
// during the coin flight, one write per upgrade tap, and a win at the top of
// the level range. What is on disk is read as a kill would leave it: nothing
// is flushed before it is read.
#include <climits>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/script.h"
#include "screens/booted_game.h"
#include "support/param_name.h"

namespace trawl {
namespace {

struct Case;

class Session : public test::BootedGame, public ::testing::WithParamInterface<const Case*> {
 public:
  using BootedGame::gm;
  using BootedGame::Heard;
  // The record the next run would read, from disk as it is now.
  UserData OnDisk() {
    Prefs p(dataDir);
    p.SetLogger([](LogLevel, const std::string&) {});
    p.Load();
    UserData d;
    std::string problem;
    EXPECT_TRUE(UserData::FromJson(p.GetString(UserData::kKey), &d, &problem)) << problem;
    return d;
  }
  int Writes() { return engine->Service<PlayerPrefs>().Writes(); }

 protected:
  // Runs `text` through the driver; a failed expect or until fails the test.
  void RunScript(const std::string& text) {
    Script s;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseScript(text, "session.trawl", &s, &errors)) << errors[0];
    std::ostringstream out, err;
    Driver d(out, err);
    ASSERT_EQ(d.Run(s), kExitOk) << err.str();
  }
};

enum class Ending { NONE, WIN, LOSE };

struct Case {
  const char* name;
  std::function<void(UserData&)> seed;
  std::set<int> bought;
  Ending ending;
  int saleCoins;  // TempMoney before the win bonus
  const char* script;
  std::function<void(Session&, int writesBefore)> check;
};

// Each case failed before: the reveal turned the dinghy silently, the shop
// locked skin 1 and opened skin 2, the lose icon was the tugboat, the coins
// were saved only as each one landed, a tap was two writes, and the level
// wrapped to -2147483648.
const Case kCases[] = {
    {"the first reveal turns, names and sounds the speedboat", [](UserData& d) { d.winLevel = 4; }, {},
     Ending::WIN, 0,
     R"(until UIWin.getSkin.activeSelf true 4
expect GetSkin.skins[1].activeSelf true
expect GetSkin.skins[0].activeSelf false
expect UISkin.boatName.text "SPEEDBOAT"
)",
     [](Session& s, int) { EXPECT_EQ(s.Heard(SFX::GETSKIN), 1); }},
    {"the last reveal is the pirate boat",
     [](UserData& d) {
       d.winLevel = 9;
       d.skinUnlock = 4;
     },
     {1, 2, 3, 4}, Ending::WIN, 0,
     R"(until UIWin.getSkin.activeSelf true 4
expect GetSkin.skins[5].activeSelf true
expect GetSkin.skins[4].activeSelf false
expect UISkin.boatName.text "PIRATE"
)",
     [](Session& s, int) { EXPECT_EQ(s.Heard(SFX::GETSKIN), 1); }},
    {"after a restart the shop opens the boat earned and previews it",
     [](UserData& d) {
       d.totalSkin = 1;
       d.skinUsed = 1;
     },
     {1}, Ending::NONE, 0,
     R"(tap UIMenu.shop
until UIManager.currState SHOP 2
expect UIShop.skinButton[1].selectedSkinToggle.interactable true
expect UIShop.skinButton[1].selectedSkinToggle.isOn true
expect UIShop.skinButton[2].selectedSkinToggle.interactable false
expect SkinPreview.activeSkinIndex 1
expect SkinPreview.skinObj[1].activeSelf true
)",
     nullptr},
    {"the lose icon is the boat being earned and the 10 coins are saved as it opens",
     [](UserData& d) { d.skinUnlock = 2; }, {2}, Ending::LOSE, 0,
     R"(until UIManager.currState LOSE 2
expect UILose.skinIcon.sprite "skin_catamaran"
expect GameManager.Money 100
)",
     [](Session& s, int) { EXPECT_EQ(s.OnDisk().money, 110); }},
    {"a quit during the coin flight keeps the coins and the level", [](UserData&) {}, {}, Ending::WIN, 50,
     R"(until UIManager.currState WIN 3
until UIWin.cont.activeSelf true 4
tap UIWin.cont
wait 0.25
)",
     [](Session& s, int) {
       EXPECT_LT(s.gm()->Money(), 270) << "the coins are still on their way on screen";
       UserData d = s.OnDisk();
       EXPECT_EQ(d.level, 2);
       EXPECT_EQ(d.winLevel, 1);
       EXPECT_EQ(d.money, 270);
     }},
    {"a press before the level advance settles the win once", [](UserData& d) { d.skinUnlock = 5; }, {},
     Ending::WIN, 30,
     R"(until UIManager.currState WIN 3
tap UIWin.cont
expect GameManager.Level 2
until UIManager.currState MENU 4
expect GameManager.Level 2
expect GameManager.WinLevel 1
expect GameManager.Money 250
)",
     [](Session& s, int) {
       UserData d = s.OnDisk();
       EXPECT_EQ(d.level, 2);
       EXPECT_EQ(d.money, 250);
     }},
    {"one upgrade tap is one write of the price and the level", [](UserData& d) { d.money = 1000; }, {},
     Ending::NONE, 0,
     R"(tap UIMenu.upIncome
expect GameManager.UpgradeIncome 2
)",
     [](Session& s, int writesBefore) {
       EXPECT_EQ(s.Writes(), writesBefore + 1);
       UserData d = s.OnDisk();
       EXPECT_EQ(d.money, 750);
       EXPECT_EQ(d.upgradeIncome, 2);
     }},
    {"a win at the top level stays at the top",
     [](UserData& d) {
       d.level = INT_MAX;
       d.winLevel = INT_MAX;
       d.money = INT_MAX - 10;
     },
     {}, Ending::WIN, 0,
     R"(until UIManager.currState WIN 3
expect UIWin.level.text "LEVEL 2147483647"
until UIWin.cont.activeSelf true 4
tap UIWin.cont
until UIManager.currState MENU 4
expect UIMenu.level.text "LEVEL 2147483647"
expect GameManager.Money 2147483647
)",
     [](Session& s, int) {
       UserData d = s.OnDisk();
       EXPECT_EQ(d.level, INT_MAX);
       EXPECT_EQ(d.winLevel, INT_MAX);
       EXPECT_EQ(d.money, INT_MAX);
     }},
};

TEST_P(Session, SavesAndBoatsThroughTheScreens) {
  const Case& c = *GetParam();
  UserData d;
  d.tutorial = false;
  c.seed(d);
  Seed(d);
  for (int i : c.bought) PlayerPrefs::Store().SetInt("SaveSkinBought" + std::to_string(i), 1);
  ASSERT_NO_FATAL_FAILURE(Boot());
  Forget();
  if (c.ending != Ending::NONE) {
    Enter(UISTATE::INGAME);
    ASSERT_TRUE(gm()->IsGameplay);
    gm()->TempMoney = c.saleCoins;
    gm()->FinishGame(c.ending == Ending::WIN);
  }
  int writesBefore = Writes();
  ASSERT_NO_FATAL_FAILURE(RunScript(c.script));
  if (c.check) c.check(*this, writesBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, Session, ::testing::ValuesIn([] {
                           std::vector<const Case*> all;
                           for (const Case& c : kCases) all.push_back(&c);
                           return all;
                         }()),
                         [](const auto& info) { return test::ParamName(info.param->name); });

}  // namespace
}  // namespace trawl
