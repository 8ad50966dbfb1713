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

TEST(FramePacer, NoTargetMeansNoSleep) {
  FramePacer p;
  p.SetTargetFrameRate(0);
  p.SleepFor(1.0);
  EXPECT_DOUBLE_EQ(p.SleepFor(1.001), 0);
  p.SetTargetFrameRate(-1);
  EXPECT_DOUBLE_EQ(p.SleepFor(1.002), 0);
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
