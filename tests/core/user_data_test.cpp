// The saved record: its text, lenient reading, and a damaged record kept aside.
#include <cstdint>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/user_data.h"
#include "platform/player_prefs.h"
#include "support/game_fixture.h"

namespace trawl {
namespace {

class Progress : public test::GameTest {
 protected:
  // prefs.json as a hand or another program left it, read as the game starts.
  void ResetStore(const std::string& fileText) {
    std::ofstream(dataDir / "prefs.json", std::ios::binary | std::ios::trunc) << fileText;
    store().Load();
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
      {R"({"money":5,"level":3,"extra":"ignored"})", true, 5, 3},       // extra keys: the rest is read
      {R"({"money":99999999999})", true, 2147483647, 1},                // clamped to 32 bits
      {R"({"money":-99999999999})", true, 0, 1},                        // and to what a game can hold
      {R"({"money":123456789012345678901234567890})", true, 2147483647, 1},  // beyond 64 bits too
      {R"({"money":1e400})", false, 100, 1},                                // beyond a double
      {R"({"money":-1e400})", false, 100, 1},
      {R"({"money":1e309})", false, 100, 1},
      {R"({"money":1E999})", false, 100, 1},
      {"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[", false, 100, 1},
      {R"({"money":1.5,"level":6})", true, 100, 6},                     // not a whole number: that field only
      {R"({"money":"lots","level":6})", true, 100, 6},                  // wrong type: that field only
      {R"({"sound":1,"money":7})", true, 7, 1},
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
  Frames(1);
  Prefs disk = Reload();
  EXPECT_EQ(disk.GetString("_data.damaged"), "{\"money\": oops");
  EXPECT_NE(disk.GetString("_data").find("\"money\":300"), std::string::npos);
}

int WarningsWith(const std::string& text) {
  int n = 0;
  for (const auto& e : Log::entries())
    if (e.level >= LogLevel::Warning && e.text.find(text) != std::string::npos) ++n;
  return n;
}

// Whatever cannot be read takes the damaged path: kept aside, fresh start,
// one warning. Before, numbers beyond a double threw out of Load.
TEST_F(Progress, AnyUnreadableRecordIsKeptAsideWithOneWarning) {
  const std::string texts[] = {R"({"money":1e400})", R"({"money":-1e400})", R"({"level":1e309})",
                               R"({"money":1E999})", std::string(100000, '[')};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    store().DeleteAll();
    Log::Clear();
    store().SetString("_data", text);
    UserData d;
    ASSERT_NO_THROW(d = UserData::Load());
    EXPECT_EQ(d.ToJson(), UserData().ToJson());
    EXPECT_EQ(store().GetString("_data.damaged"), text);
    EXPECT_EQ(WarningsWith("could not be read"), 1);
    EXPECT_EQ(Reload().GetString("_data.damaged"), text) << "kept on disk before anything else is saved";
  }
}

TEST_F(Progress, RecordOfTheWrongShapeIsKeptAsideAndEachOneSurvives) {
  store().SetInt("_data", 5);
  EXPECT_EQ(UserData::Load().money, 100);
  EXPECT_EQ(store().GetInt("_data.damaged", -1), 5);
  EXPECT_EQ(WarningsWith("the number 5"), 1);

  // A second damaged record goes beside the first, never over it.
  store().SetString("_data", "{oops");
  UserData::Load();
  store().SetString("_data", "{other");
  UserData::Load();
  // Reading the same damage again adds no copy.
  UserData::Load();
  Prefs disk = Reload();
  EXPECT_EQ(disk.GetInt("_data.damaged", -1), 5);
  EXPECT_EQ(disk.GetString("_data.damaged.2"), "{oops");
  EXPECT_EQ(disk.GetString("_data.damaged.3"), "{other");
  EXPECT_FALSE(disk.HasKey("_data.damaged.4"));
}

// A flipped bit in a key name reads as a missing field plus an unknown key:
// the value is still in the text, so the text is kept before a save drops it.
TEST_F(Progress, RecordWithUnknownOrMissingKeysIsKeptBeforeTheFirstSave) {
  const std::string flipped =
      R"({"sound":true,"vibrate":true,"BGM":true,"tutorial":true,"skinUsed":0,"totalSkin":0,"level":4,)"
      R"("winLevel":0,"skinUnlock":0,"ioney":5000,"upgradeIncome":1,"upgradeRange":1})";
  const std::string cases[] = {flipped, "{}"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    store().DeleteAll();
    Log::Clear();
    store().SetString("_data", text);
    UserData d = UserData::Load();
    EXPECT_EQ(store().GetString("_data.damaged"), text);
    EXPECT_EQ(WarningsWith("kept its text under \"_data.damaged\""), 1);
    GameManager* gm = GameManager::Instance();
    gm->userData = d;
    gm->SetMoney(d.money + 1);
    EXPECT_EQ(Reload().GetString("_data.damaged"), text);
    if (text == flipped) {
      EXPECT_EQ(d.level, 4) << "the rest of the record is used";
      EXPECT_TRUE(Logged("unknown keys \"ioney\""));
      EXPECT_TRUE(Logged("no \"money\""));
    }
  }
}

// One field of the wrong type costs that field only: the rest of the record
// is used, the one is named, and the text is kept before a save drops it.
TEST_F(Progress, FieldOfTheWrongTypeKeepsItsFreshValueAndTheRestIsUsed) {
  struct Case {
    const char* field;
    const char* stored;
    const char* named;
  };
  const Case cases[] = {
      {"money", "5.5", "\"money\" is 5.5, not an integer (fresh value 100 used)"},
      {"money", "\"lots\"", "\"money\" is \"lots\", not an integer"},
      {"level", "[1]", "\"level\" is [1], not an integer (fresh value 1 used)"},
      {"sound", "1", "\"sound\" is 1, not a boolean (fresh value true used)"},
      {"tutorial", "null", "\"tutorial\" is null, not a boolean"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.stored);
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(UserData().ToJson());
    j["level"] = 9;
    j["money"] = 777;
    j["tutorial"] = false;
    j[c.field] = nlohmann::ordered_json::parse(c.stored);
    const std::string text = j.dump();
    store().DeleteAll();
    Log::Clear();
    store().SetString("_data", text);
    UserData d = UserData::Load();
    UserData fresh;
    EXPECT_EQ(d.level, std::string(c.field) == "level" ? fresh.level : 9);
    EXPECT_EQ(d.money, std::string(c.field) == "money" ? fresh.money : 777);
    EXPECT_EQ(d.tutorial, std::string(c.field) == "tutorial" ? fresh.tutorial : false);
    EXPECT_EQ(WarningsWith(c.named), 1);
    EXPECT_EQ(WarningsWith("could not be read"), 0);
    EXPECT_EQ(Reload().GetString("_data.damaged"), text) << "kept on disk before anything else is saved";
  }
}

// The store clamps a number too big for an int; the record kept aside is the
// number as the file held it, not the clamped one.
TEST_F(Progress, NumberUnderTheRecordsKeyIsKeptAsWritten) {
  for (const char* number : {"4294967296", "18446744073709551615", "-9223372036854775809"}) {
    SCOPED_TRACE(number);
    ResetStore(std::string("{\"_data\": ") + number + ", \"SaveSkinBought1\": 1}");
    UserData d = UserData::Load();
    EXPECT_EQ(d.ToJson(), UserData().ToJson());
    EXPECT_EQ(store().GetString("_data.damaged"), number);
    EXPECT_EQ(WarningsWith(std::string("the number ") + number), 1);
    EXPECT_EQ(store().GetInt("SaveSkinBought1"), 1) << "the other keys still load";
  }
}

TEST_F(Progress, StoredValuesAreHeldToWhatAGameCanReach) {
  struct Case {
    const char* field;
    std::int64_t stored;
    int loaded;
  };
  const Case cases[] = {
      {"level", 0, 1},          {"level", -7, 1},           {"upgradeRange", 2147483647, 10},
      {"upgradeIncome", -2147483648LL, 1}, {"upgradeIncome", -3, 1}, {"upgradeIncome", 11, 10},
      {"money", -50, 0},        {"skinUsed", 6, 5},         {"skinUsed", -1, 0},
      {"winLevel", -1, 0},      {"totalSkin", -2, 0},       {"skinUnlock", -3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.stored));
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(UserData().ToJson());
    j[c.field] = c.stored;
    store().DeleteAll();
    Log::Clear();
    store().SetString("_data", j.dump());
    UserData d = UserData::Load();
    nlohmann::json back = nlohmann::json::parse(d.ToJson());
    EXPECT_EQ(back[c.field].get<int>(), c.loaded);
    EXPECT_EQ(WarningsWith(std::string("\"") + c.field + "\" is " + std::to_string(c.stored)), 1);
    EXPECT_FALSE(store().HasKey("_data.damaged")) << "a clamped record is still a whole record";
  }
  // The setters themselves take any value (the rules' own edge cases need that).
  GameManager* gm = GameManager::Instance();
  gm->SetLevel(0);
  EXPECT_EQ(gm->Level(), 0);
}

}  // namespace
}  // namespace trawl
