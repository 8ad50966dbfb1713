// The bool and double helpers over the preferences store.
#include <gtest/gtest.h>

#include "core/prefs_ext.h"
#include "platform/player_prefs.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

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
  EXPECT_FALSE(PrefsExt::GetBool("two", true));
  EXPECT_TRUE(PrefsExt::GetBool("missing", true));
  EXPECT_FALSE(PrefsExt::GetBool("missing"));
}

TEST_F(PrefsHelpers, DoublesRoundTripExactly) {
  const double third = 1.0 / 3.0;
  EXPECT_EQ(PrefsExt::GetDouble("missing", third), third);
  for (double v : {third, 0.1, -2.5e-300, 1e300, 0.0, 123456789.125}) {
    PrefsExt::SetDouble("d", v);
    EXPECT_EQ(PrefsExt::GetDouble("d"), v) << PrefsExt::DoubleToString(v);
  }
  EXPECT_EQ(PrefsExt::StringToDouble(""), 0);
  EXPECT_EQ(PrefsExt::StringToDouble("junk"), 0);
}

}  // namespace
}  // namespace trawl
