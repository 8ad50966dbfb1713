#include "backend/frame_pacer.h"

#include <gtest/gtest.h>

namespace trawl::backend {
namespace {

TEST(FramePacer, SleepsOutTheRestOfEachFrame) {
  FramePacer p;
  p.SetTargetFrameRate(50);  // 20 ms frames
  EXPECT_DOUBLE_EQ(p.SleepFor(1.000), 0);       // schedule starts: next frame due at 1.020
  EXPECT_NEAR(p.SleepFor(1.005), 0.015, 1e-9);  // 5 ms of work, sleep to 1.020
  EXPECT_NEAR(p.SleepFor(1.030), 0.010, 1e-9);  // 10 ms of work, due at 1.040
}

TEST(FramePacer, ALittleLateKeepsTheScheduleMuchLateRestartsIt) {
  FramePacer p;
  p.SetTargetFrameRate(50);
  p.SleepFor(1.000);                            // due 1.020
  EXPECT_DOUBLE_EQ(p.SleepFor(1.025), 0);       // 5 ms late: next due 1.040
  EXPECT_NEAR(p.SleepFor(1.030), 0.010, 1e-9);  // makes it up
  EXPECT_DOUBLE_EQ(p.SleepFor(1.500), 0);       // far behind (a hitch): due 1.520, no burst
  EXPECT_NEAR(p.SleepFor(1.505), 0.015, 1e-9);
}

TEST(FramePacer, WithoutATargetTheDisplayRatePacesFromTheFirstFrame) {
  FramePacer p;  // nothing set yet: a boot before the game asks for a rate
  EXPECT_EQ(p.PacedRate(), 60);
  EXPECT_DOUBLE_EQ(p.SleepFor(1.0), 0);
  EXPECT_NEAR(p.SleepFor(1.001), 1.0 / 60 - 0.001, 1e-9);
  for (int unlimited : {0, -1}) {
    p.SetTargetFrameRate(unlimited);
    p.SetDisplayRate(50);
    EXPECT_EQ(p.PacedRate(), 50);
    p.SleepFor(2.0);
    EXPECT_NEAR(p.SleepFor(2.005), 0.015, 1e-9);
  }
  p.SetDisplayRate(0);  // unknown monitor
  EXPECT_EQ(p.PacedRate(), 60);
  p.SetTargetFrameRate(30);
  p.SetDisplayRate(144);
  EXPECT_EQ(p.PacedRate(), 30) << "a target the game set wins over the display";
}

TEST(FramePacer, ChangingTheRateStartsANewSchedule) {
  FramePacer p;
  p.SetTargetFrameRate(60);
  p.SleepFor(1.0);
  p.SetTargetFrameRate(30);
  EXPECT_DOUBLE_EQ(p.SleepFor(1.001), 0);
  EXPECT_NEAR(p.SleepFor(1.011), 1.0 / 30 - 0.010, 1e-9);
}

}  // namespace
}  // namespace trawl::backend
