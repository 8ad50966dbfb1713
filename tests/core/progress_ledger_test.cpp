// The ledger's verbs: what each changes, that each reaches the disk whole in
// one write, that counters stop at the top of the int range, and how the
// money shown trails the money saved while coins fly.
#include "core/progress_ledger.h"

#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/game_fixture.h"

namespace trawl {
namespace {

class Ledger : public test::GameTest {
 protected:
  // The record as the next run would read it from disk.
  UserData OnDisk() {
    // Goes through Reload and FromJson, so it shows what was really saved, not what the ledger
    // holds in memory. EXPECT is used because ASSERT cannot return from a function with a result;
    // after a failed parse the caller still gets d.
    UserData d;
    std::string problem;
    EXPECT_TRUE(UserData::FromJson(Reload().GetString(UserData::kKey), &d, &problem)) << problem;
    return d;
  }
  // A running count, so tests take it before a change and compare the difference.
  int Writes() { return engine->Service<PlayerPrefs>().Writes(); }
};

// Each case starts from the same record, runs one verb and compares the whole saved JSON with a
// copy edited by expect. A field changed by mistake fails the case as surely as one left out.
TEST_F(Ledger, EachVerbIsOneWriteOfTheWholeChange) {
  struct Case {
    const char* name;
    std::function<void(ProgressLedger&)> verb;
    std::function<void(UserData&)> expect;  // applied to the record before the verb
  };
  const Case cases[] = {
      {"settle a win", [](ProgressLedger& l) { l.SettleWin(170); },
       [](UserData& d) {
         d.level += 1;
         d.winLevel += 1;
         d.money += 170;
       }},
      {"bank a loss's coins", [](ProgressLedger& l) { l.BankCoins(10); }, [](UserData& d) { d.money += 10; }},
      {"buy income", [](ProgressLedger& l) { EXPECT_TRUE(l.BuyUpgrade(ProgressLedger::Upgrade::INCOME)); },
       [](UserData& d) {
         // The prices checked in this file fit 100 + 150 * level: 250 at level 1, 400 at level 2,
         // 1450 at level 9. The level counted is the one held before the purchase.
         d.money -= 400;
         d.upgradeIncome = 3;
       }},
      {"buy net size", [](ProgressLedger& l) { EXPECT_TRUE(l.BuyUpgrade(ProgressLedger::Upgrade::RANGE)); },
       [](UserData& d) {
         d.money -= 250;
         d.upgradeRange = 2;
       }},
      {"unlock the revealed skin", [](ProgressLedger& l) { EXPECT_EQ(l.UnlockRevealedSkin(), 2); },
       [](UserData& d) {
         // The skin earned is skinUnlock + 1: the starting record has skinUnlock 1, so skin 2 is
         // returned and put on at once. skinUnlock itself stays until RestartSkinProgress moves it
         // on.
         d.totalSkin += 1;
         d.skinUsed = 2;
       }},
      {"restart the skin progress", [](ProgressLedger& l) { l.RestartSkinProgress(); },
       [](UserData& d) {
         d.skinUnlock += 1;
         d.winLevel = 0;
       }},
      {"choose a skin", [](ProgressLedger& l) { l.ChooseSkin(1); }, [](UserData& d) { d.skinUsed = 1; }},
      {"toggle a setting", [](ProgressLedger& l) { l.Set(&UserData::sound, false); },
       [](UserData& d) { d.sound = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store().DeleteAll();
    // Lets the write caused by DeleteAll go out now, so that it is not counted against the verb.
    Frames(1);
    UserData start;
    start.money = 1000;
    start.upgradeIncome = 2;
    start.level = 4;
    start.winLevel = 3;
    start.skinUnlock = 1;
    ProgressLedger l;
    l.record = start;
    int before = Writes();
    c.verb(l);
    EXPECT_EQ(Writes(), before) << "nothing is written before the frame ends";
    Frames(1);
    EXPECT_EQ(Writes(), before + 1);
    UserData want = start;
    c.expect(want);
    EXPECT_EQ(OnDisk().ToJson(), want.ToJson());
  }
}

// Several verbs in one frame (an upgrade tapped twice, a reveal claimed
// with its progress restarted) still go to the disk as one write.
TEST_F(Ledger, VerbsOfOneFrameShareOneWrite) {
  // Relies on a new record starting at income level 1: the two purchases then cost 250 and 400 and
  // end at level 3.
  ProgressLedger l;
  l.record.money = 2000;
  l.record.skinUnlock = 0;
  int before = Writes();
  EXPECT_TRUE(l.BuyUpgrade(ProgressLedger::Upgrade::INCOME));
  EXPECT_TRUE(l.BuyUpgrade(ProgressLedger::Upgrade::INCOME));
  // Must come before RestartSkinProgress, which raises skinUnlock from 0 to 1; the other way round
  // the skin unlocked would be 2.
  EXPECT_EQ(l.UnlockRevealedSkin(), 1);
  l.RestartSkinProgress();
  Frames(1);
  EXPECT_EQ(Writes(), before + 1);
  UserData d = OnDisk();
  EXPECT_EQ(d.money, 2000 - 250 - 400);
  EXPECT_EQ(d.upgradeIncome, 3);
  EXPECT_EQ(d.skinUsed, 1);
  EXPECT_EQ(d.skinUnlock, 1);
  // The bought flag has its own key outside the record, yet it went out in the same single write.
  EXPECT_EQ(Reload().GetInt("SaveSkinBought1"), 1);
  Frames(3);
  EXPECT_EQ(Writes(), before + 1) << "frames with no change write nothing";
}

TEST_F(Ledger, RefusedPurchasesChangeNothing) {
  struct Case {
    int money, level;
  };
  // 249 is one coin short of the level 1 price and 1449 one short of the level 9 price, so a check
  // that is off by one shows up here.
  const Case cases[] = {{249, 1}, {0, 1}, {1449, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.money << " coins at level " << c.level);
    ProgressLedger l;
    l.record.money = c.money;
    l.record.upgradeRange = c.level;
    std::string before = l.record.ToJson();
    EXPECT_FALSE(l.BuyUpgrade(ProgressLedger::Upgrade::RANGE));
    EXPECT_EQ(l.record.ToJson(), before);
  }
  // The other side of that boundary: exactly the price is enough, and the balance may reach 0.
  ProgressLedger exact;
  exact.record.money = 1450;
  exact.record.upgradeIncome = 9;
  EXPECT_TRUE(exact.BuyUpgrade(ProgressLedger::Upgrade::INCOME));
  EXPECT_EQ(exact.record.money, 0);
  EXPECT_EQ(exact.record.upgradeIncome, 10);
}

// Each of these wrapped to -2147483648 (and the next boot reset the level).
TEST_F(Ledger, CountersStopAtTheTopOfTheIntRange) {
  ProgressLedger l;
  l.record.level = INT_MAX;
  l.record.winLevel = INT_MAX;
  // Leaves room for 5 coins, so a win of 300 adds 5 and the rest is dropped.
  l.record.money = INT_MAX - 5;
  l.SettleWin(300);
  EXPECT_EQ(l.record.level, INT_MAX);
  EXPECT_EQ(l.record.winLevel, INT_MAX);
  EXPECT_EQ(l.record.money, INT_MAX);
  EXPECT_EQ(l.Unshown(), 5) << "only what the balance took in is still to be shown";
  l.BankCoins(10);
  EXPECT_EQ(l.record.money, INT_MAX);
  l.record.skinUnlock = INT_MAX;
  l.record.totalSkin = INT_MAX;
  // The skin number would be skinUnlock + 1, which does not fit in an int here, so the verb
  // answers -1.
  EXPECT_EQ(l.UnlockRevealedSkin(), -1) << "no skin is left to earn";
  l.RestartSkinProgress();
  EXPECT_EQ(l.record.skinUnlock, INT_MAX);
  // With a skin to earn again the unlock goes through, though totalSkin is already at the top and
  // stays there.
  l.record.skinUnlock = 0;
  EXPECT_EQ(l.UnlockRevealedSkin(), 1);
  EXPECT_EQ(l.record.totalSkin, INT_MAX);
  Frames(1);
  EXPECT_EQ(OnDisk().level, INT_MAX);
}

TEST_F(Ledger, ShownMoneyTrailsTheSavedTotalUntilTheCoinsLand) {
  ProgressLedger l;
  l.record.money = 100;
  // The saved total takes all 125 at once while the shown amount stays at 100, leaving 125
  // unshown.
  l.SettleWin(125);
  EXPECT_EQ(l.record.money, 225);
  EXPECT_EQ(l.ShownMoney(), 100);
  l.ShowCoins(20);
  EXPECT_EQ(l.ShownMoney(), 120);
  // 105 coins are still unshown here, so only those are added.
  l.ShowCoins(1000);  // never past the total
  EXPECT_EQ(l.ShownMoney(), 225);
  // Raises the total to 235 but leaves the shown amount at 225, since banked coins wait to be
  // shown like won ones.
  l.BankCoins(10);
  EXPECT_EQ(l.ShownMoney(), 225);
  l.ShowAllCoins();
  EXPECT_EQ(l.ShownMoney(), 235);
  // Money set outright (the driver's set) is what shows.
  l.SettleWin(50);
  // Setting money also clears the 50 coins still unshown; otherwise they would be taken off the 7.
  l.Set(&UserData::money, 7);
  EXPECT_EQ(l.ShownMoney(), 7);
  // A purchase is judged on the coins the player sees.
  l.record.money = 300;
  l.BankCoins(0);
  l.SettleWin(100);  // 400 saved, 300 shown
  l.record.upgradeIncome = 2;
  // The level 2 price is 400: the saved total covers it but the 300 shown do not. Once all coins
  // are shown the same purchase passes and leaves 0.
  EXPECT_FALSE(l.BuyUpgrade(ProgressLedger::Upgrade::INCOME));
  l.ShowAllCoins();
  EXPECT_TRUE(l.BuyUpgrade(ProgressLedger::Upgrade::INCOME));
  EXPECT_EQ(l.ShownMoney(), 0);
}

TEST_F(Ledger, LoadReadsTheRecordAndTheSkinFlags) {
  UserData d;
  d.money = 4321;
  store().SetString(UserData::kKey, d.ToJson());
  store().SetInt("SaveSkinBought3", 1);
  // Skin 0 is stored as not bought to prove that a stored flag beats the default. Skins without a
  // key load as not bought, except skin 0, as the fresh ledger below shows.
  store().SetInt("SaveSkinBought0", 0);
  ProgressLedger l;
  l.Load();
  EXPECT_EQ(l.record.money, 4321);
  EXPECT_EQ(l.skinBought, (std::vector<bool>{false, false, false, true, false, false}));
  ProgressLedger fresh;
  store().DeleteAll();
  fresh.Load();
  EXPECT_EQ(fresh.skinBought, (std::vector<bool>{true, false, false, false, false, false}));
}

}  // namespace
}  // namespace trawl
