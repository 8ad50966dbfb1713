/*
 * Drives a simulated steering drag step by step, passing Update an axis, a real-pointer flag and a
 * time step, then checking the pointer events that come back. The drag carries state between
 * calls: the first call with input presses at the screen centre, later calls slide towards the
 * wanted offset, and losing the input or seeing a real pointer releases it. SteeringAxis is
 * checked apart, as the step that reduces keys, pad and stick to one axis.
 */
#include "platform/virtual_steering.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/input.h"

namespace trawl {
namespace {

using T = PointerEvent::Type;
const glm::vec2 kScreen{540, 960};

TEST(VirtualSteering, PressesAtTheCentreAndRampsToHalfTheWidth) {
  VirtualSteering s;
  auto ev = s.Update(1, false, 0.05f, kScreen);
  ASSERT_EQ(ev.size(), 1u) << "the press alone, so the drag's origin is the centre";
  EXPECT_EQ(ev[0].type, T::Press);
  EXPECT_EQ(ev[0].position, glm::vec2(270, 480));
  // The press spent none of its own time step. This second 0.05 s is the first to count towards a
  // 0.15 s ramp, hence 270 + 270 / 3 = 360.
  ev = s.Update(1, false, 0.05f, kScreen);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, T::Move);
  // A third of the ramp in: a third of the way out.
  EXPECT_NEAR(ev[0].position.x, 270 + 270.0f / 3, 0.01f);
  EXPECT_EQ(ev[0].position.y, 480);
  ev = s.Update(1, false, 0.2f, kScreen);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_NEAR(ev[0].position.x, 540, 0.01f) << "full key press is half the screen width, no further";
}

TEST(VirtualSteering, ReversingSlidesBackThroughTheCentre) {
  VirtualSteering s;
  s.Update(1, false, 1, kScreen);
  s.Update(1, false, 1, kScreen);  // fully right
  // From 1 to -1 is two ramps, 0.3 s in all, so the first 0.15 s gets only as far as the centre.
  auto ev = s.Update(-1, false, 0.15f, kScreen);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_NEAR(ev[0].position.x, 270, 0.01f);
  ev = s.Update(-1, false, 0.15f, kScreen);
  EXPECT_NEAR(ev[0].position.x, 0, 0.01f);
}

TEST(VirtualSteering, PartialStickGoesPartWay) {
  VirtualSteering s;
  s.Update(-0.5f, false, 1, kScreen);
  auto ev = s.Update(-0.5f, false, 1, kScreen);
  EXPECT_NEAR(ev.back().position.x, 270 - 135, 0.01f);
}

TEST(VirtualSteering, ReleasesWhenInputEndsAndStartsAfreshNextTime) {
  VirtualSteering s;
  s.Update(1, false, 0.05f, kScreen);
  s.Update(1, false, 0.05f, kScreen);
  auto ev = s.Update(0, false, 0.05f, kScreen);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, T::Release);
  // The release happens where the drag had got to, not back at the centre.
  EXPECT_GT(ev[0].position.x, 270);
  EXPECT_FALSE(s.Active());
  EXPECT_TRUE(s.Update(0, false, 0.05f, kScreen).empty());
  ev = s.Update(1, false, 0.05f, kScreen);
  EXPECT_EQ(ev[0].type, T::Press);
  EXPECT_EQ(ev[0].position, glm::vec2(270, 480));
}

TEST(VirtualSteering, ARealPointerEndsTheDragAndBlocksIt) {
  VirtualSteering s;
  s.Update(1, false, 0.05f, kScreen);
  auto ev = s.Update(1, true, 0.05f, kScreen);
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0].type, T::Release);
  EXPECT_TRUE(s.Update(1, true, 0.05f, kScreen).empty()) << "no new drag while the finger is down";
  // The axis stayed at 1 throughout, so clearing the flag is enough to start a new drag.
  ev = s.Update(1, false, 0.05f, kScreen);
  EXPECT_EQ(ev[0].type, T::Press);
}

TEST(VirtualSteering, KeysBeatTheDPadWhichBeatsTheStickPastItsDeadZone) {
  struct Case {
    SteeringSource in;
    float axis;
  };
  // Opposed keys cancel out. The -0.625 row fits a dead zone of 0.25 with the rest stretched to
  // the full range: (0.625 - 0.25) / 0.75 = 0.5. A stick beyond 1 is clamped, and NaN counts as no
  // input.
  const Case cases[] = {
      {{.left = true}, -1},
      {{.left = true, .right = true}, 0},
      {{.right = true, .padLeft = true}, 1},
      {{.padLeft = true, .stickX = 1}, -1},
      {{.stickX = 0.2f}, 0},
      {{.stickX = -0.625f}, -0.5f},
      {{.stickX = 3}, 1},
      {{.stickX = std::numeric_limits<float>::quiet_NaN()}, 0},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SteeringAxis(c.in), c.axis) << "stick " << c.in.stickX;
}

TEST(VirtualSteering, ResetForgetsWithoutEvents) {
  VirtualSteering s;
  s.Update(1, false, 0.05f, kScreen);
  s.Reset();
  EXPECT_FALSE(s.Active());
  // Had the drag survived the reset, this call would give a Move instead of a Press.
  auto ev = s.Update(1, false, 0.05f, kScreen);
  EXPECT_EQ(ev[0].type, T::Press);
}

}  // namespace
}  // namespace trawl
