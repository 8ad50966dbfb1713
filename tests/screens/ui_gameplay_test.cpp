// The HUD's catch counter and progress texts.
#include <gtest/gtest.h>

#include "screens/ui_gameplay.h"

namespace trawl {
namespace {

TEST(Hud, CatchCounterTurnsGoldAtTheCapacity) {
  struct Case {
    int fish, capacity;
    bool traderFail;
    const char* text;
  };
  const Case cases[] = {
      {0, 10, false, "0/<color=#FBDA13>10"},
      {3, 10, false, "3/<color=#FBDA13>10"},
      {10, 10, false, "<color=#FBDA13>10</color>/<color=#FBDA13>10"},
      {9, 10, false, "9/<color=#FBDA13>10"},  // one lost to a hazard: plain again
      {4, 5, true, "4/<color=#FBDA13>5"},
      {5, 5, true, "<color=#FBDA13>5</color>/<color=#FBDA13>5"},
      {0, 55, false, "0/<color=#FBDA13>55"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UIGameplay::FishCountText(c.fish, c.capacity, c.traderFail), c.text) << c.fish << "/" << c.capacity;
}

TEST(Hud, ProgressIsFlooredAndFullAtOrPastTheFinish) {
  struct Case {
    float boat, finish;
    const char* text;
  };
  const Case cases[] = {
      {0, 150, "0%"}, {149.85f, 150, "99%"}, {150, 150, "100%"}, {200, 150, "100%"}, {-0.75f, 150, "-1%"},
      {75, 150, "50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(UIGameplay::ProgressText(c.boat, c.finish), c.text) << c.boat;
}

}  // namespace
}  // namespace trawl
