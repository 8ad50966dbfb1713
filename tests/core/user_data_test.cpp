// The saved record: its text, lenient reading, and a damaged record kept aside.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/player_prefs.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

class Progress : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterGameComponents();
  }
  Prefs& store() { return PlayerPrefs::Store(); }
  // A fresh store reading what is on disk now, as the next run would.
  Prefs Reload() {
    Prefs p(dataDir);
    p.SetLogger([](LogLevel, const std::string&) {});
    p.Load();
    return p;
  }
};

TEST_F(Progress, FreshRecordHasTheDocumentedTextAndIsNotStoredUntilASave) {
  UserData d = UserData::Load();
  EXPECT_EQ(d.ToJson(),
            R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"skinUsed":0,"totalSkin":0,"level":1,)"
            R"("winLevel":0,"skinUnlock":0,"money":100,"upgradeIncome":1,"upgradeRange":1})");
  EXPECT_FALSE(store().HasKey("_data"));
}

TEST_F(Progress, StoredRecordsAreReadLeniently) {
  struct Case {
    const char* text;
    bool usable;
    int money, level;
  };
  const Case cases[] = {
      {R"({"money":250})", true, 250, 1},                               // missing keys: fresh values
      {R"({"money":5,"level":3,"extra":"ignored"})", true, 5, 3},       // extra keys ignored
      {R"({"money":99999999999})", true, 2147483647, 1},                // clamped to 32 bits
      {R"({"money":-99999999999})", true, -2147483647 - 1, 1},
      {R"({"money":123456789012345678901234567890})", true, 2147483647, 1},  // beyond 64 bits too
      {R"({"money":1.5})", false, 100, 1},                                  // not a whole number
      {R"({"money":"lots"})", false, 100, 1},                           // wrong type
      {R"({"sound":1})", false, 100, 1},
      {R"([1,2,3])", false, 100, 1},
      {R"({"money":)", false, 100, 1},                                  // not JSON
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UserData d;
    std::string why;
    EXPECT_EQ(UserData::FromJson(c.text, &d, &why), c.usable) << why;
    if (c.usable) {
      EXPECT_EQ(d.money, c.money);
      EXPECT_EQ(d.level, c.level);
    }
  }
}

TEST_F(Progress, DamagedRecordIsKeptAsideAndNeverOverwritten) {
  store().SetString("_data", "{\"money\": oops");
  UserData d = UserData::Load();
  EXPECT_EQ(d.money, 100);
  EXPECT_EQ(store().GetString("_data.damaged"), "{\"money\": oops");
  GameManager* gm = GameManager::Instance();
  gm->userData = d;
  gm->SetMoney(300);
  Prefs disk = Reload();
  EXPECT_EQ(disk.GetString("_data.damaged"), "{\"money\": oops");
  EXPECT_NE(disk.GetString("_data").find("\"money\":300"), std::string::npos);
}

}  // namespace
}  // namespace trawl
