// The bool and double helpers over the preferences store.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/game_manager.h"
#include "core/prefs_ext.h"
#include "platform/device.h"
#include "platform/player_prefs.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Checks how bools and doubles are encoded in the preferences and when pending changes reach the
// disk. Tests write through PrefsExt, then read the keys from the live store or from a second
// Prefs loaded out of dataDir. A disk check needs a trigger first: an ended frame, a quit request
// or the engine's end.
class PrefsHelpers : public test::EngineTest {
 protected:
  Prefs& store() { return PlayerPrefs::Store(); }
};

TEST_F(PrefsHelpers, BoolsAreStoredAsOneAndZeroAndOnlyOneReadsTrue) {
  PrefsExt::SetBool("flag", true);
  EXPECT_EQ(store().GetInt("flag"), 1);
  PrefsExt::SetBool("flag", false);
  EXPECT_EQ(store().GetInt("flag"), 0);
  store().SetInt("two", 2);
  EXPECT_FALSE(PrefsExt::GetBool("two"));
  // The default stands in for an absent key, not for an odd value: 2 is present, so even a default
  // of true gives false.
  EXPECT_FALSE(PrefsExt::GetBool("two", true));
  EXPECT_TRUE(PrefsExt::GetBool("missing", true));
  EXPECT_FALSE(PrefsExt::GetBool("missing"));
}

TEST_F(PrefsHelpers, DoublesRoundTripExactly) {
  const double third = 1.0 / 3.0;
  EXPECT_EQ(PrefsExt::GetDouble("missing", third), third);
  // 1e300 and -2.5e-300 lie outside float's range and 123456789.125 needs 30 significant bits, so
  // a detour through float would fail here.
  for (double v : {third, 0.1, -2.5e-300, 1e300, 0.0, 123456789.125}) {
    PrefsExt::SetDouble("d", v);
    EXPECT_EQ(PrefsExt::GetDouble("d"), v) << PrefsExt::DoubleToString(v);
  }
  EXPECT_EQ(PrefsExt::StringToDouble(""), 0);
  EXPECT_EQ(PrefsExt::StringToDouble("junk"), 0);
}

// What the next run would read.
Prefs OnDisk(const std::filesystem::path& dir) {
  Prefs p(dir);
  p.SetLogger([](LogLevel, const std::string&) {});
  p.Load();
  return p;
}

// Before, these lived only in memory until something saved the record.
TEST_F(PrefsHelpers, EverySetIsOnDiskByTheEndOfTheFrame) {
  RegisterGameComponents();
  PrefsExt::SetBool("flag", true);
  PrefsExt::SetDouble("volume", 0.25);
  GameManager* gm = GameManager::Instance();
  gm->skinBought = {true, false, true};
  gm->SaveSkinBought();
  Frames(1);
  Prefs disk = OnDisk(dataDir);
  EXPECT_EQ(disk.GetInt("flag", -1), 1);
  EXPECT_EQ(disk.GetString("volume"), "0.25");
  EXPECT_EQ(disk.GetInt("SaveSkinBought2", -1), 1);
  // Index 1 was false, so 0 is stored; the -1 default tells that 0 from a key that never reached
  // the disk.
  EXPECT_EQ(disk.GetInt("SaveSkinBought1", -1), 0);
}

TEST_F(PrefsHelpers, QuittingSavesWhatIsPending) {
  PrefsExt::SetBool("beforeQuit", true);
  engine->Service<Device>().Quit();
  EXPECT_EQ(OnDisk(dataDir).GetInt("beforeQuit", -1), 1) << "saved by the quit request itself";
  PrefsExt::SetBool("lastThing", true);
  // No frame runs after the last SetBool, so the write has to come from the teardown.
  engine.reset();
  EXPECT_EQ(OnDisk(dataDir).GetInt("lastThing", -1), 1) << "saved when the engine ends";
}

TEST_F(PrefsHelpers, NothingPendingMeansNoWrite) {
  store();
  Frames(3);
  EXPECT_FALSE(std::filesystem::exists(dataDir / "prefs.json"));
}

}  // namespace
}  // namespace trawl
