/*
 * Checks the rotation, angle and interpolation helpers against hand-worked values and independent
 * single-axis formulas. Turns are compared as whole orientations, since a quaternion and its
 * negative, or two different Euler triples, can mean the same turn; vectors and plain angles are
 * compared directly. Each group pairs ordinary values with the edges where such maths tends to
 * break: gimbal lock, zero vectors, wrapping at 360 and factors outside 0 to 1. The tests share
 * only the small comparison helpers and can run in any order.
 */
#include "platform/space.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/vec_match.h"

#include "platform/random.h"

namespace trawl {
namespace {

// For unit vectors and their dot products; turns and angles in degrees have tolerances of their
// own.
constexpr float kEps = 1e-4f;

using test::Near;

// Same orientation, whichever sign the quaternion carries.
::testing::AssertionResult SameTurn(Quat got, Quat want, float eps = 1e-3f) {
  // For unit quaternions |dot| is the cosine of half the angle between the turns. The default eps
  // of 1e-3 therefore lets through about 5 degrees, and 1e-6 about 0.16; pass a smaller eps where
  // precision matters.
  const float d = std::fabs(glm::dot(glm::normalize(got), glm::normalize(want)));
  if (d >= 1.0f - eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "|dot| = " << d << ", angle " << Angle(got, want);
}

// Goes through DeltaAngle so that 359.995 and 0 count as close; a plain difference would be almost
// a full turn.
bool SameAngle(float a, float b, float eps = 1e-2f) { return std::fabs(DeltaAngle(a, b)) <= eps; }

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Textbook single-axis rotations, written out so the tests do not lean on
// the code under test.
Vec3 RotX(float deg, Vec3 v) {
  // A positive turn takes +z to -y: at 90, (0, 0, 1) becomes (0, -1, 0), nose down.
  const float a = glm::radians(deg), c = std::cos(a), s = std::sin(a);
  return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
}
Vec3 RotY(float deg, Vec3 v) {
  // Here the minus sign sits in the z row, so a positive turn takes +z to +x, which is yaw to the
  // right.
  const float a = glm::radians(deg), c = std::cos(a), s = std::sin(a);
  return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}
Vec3 RotZ(float deg, Vec3 v) {
  // At 90, up (0, 1, 0) becomes (-1, 0, 0).
  const float a = glm::radians(deg), c = std::cos(a), s = std::sin(a);
  return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

TEST(Space, SingleAxisTurnsFollowTheWorldConvention) {
  struct Case {
    Vec3 euler;
    Vec3 in;
    Vec3 out;
  };
  const Case cases[] = {
      {{0, 90, 0}, kVecForward, {1, 0, 0}},    // yaw right
      {{0, -90, 0}, kVecForward, {-1, 0, 0}},
      {{0, 180, 0}, kVecForward, {0, 0, -1}},
      {{90, 0, 0}, kVecForward, {0, -1, 0}},   // nose down
      {{-90, 0, 0}, kVecForward, {0, 1, 0}},
      {{0, 0, 90}, kVecUp, {-1, 0, 0}},        // top tips left
      {{0, 0, 90}, kVecForward, kVecForward},  // roll keeps the heading
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    EXPECT_TRUE(Near(Rotate(Euler(c.euler), c.in), c.out));
  }
  EXPECT_TRUE(Near(Forward(Euler(0, 90, 0)), {1, 0, 0}));
  EXPECT_TRUE(Near(Right(Euler(0, 90, 0)), {0, 0, -1}));
  EXPECT_TRUE(Near(Up(Euler(0, 0, 90)), {-1, 0, 0}));
}

TEST(Space, EulerAppliesRollThenPitchThenYawAboutWorldAxes) {
  const Vec3 triples[] = {{30, 45, 60}, {-20, 170, 10}, {80, -45, -120}, {10, 300, 200}, {0, 90, 90}};
  const Vec3 probes[] = {kVecRight, kVecUp, kVecForward, glm::normalize(Vec3(1, 2, 3))};
  for (const Vec3& e : triples) {
    SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
    const Quat q = Euler(e);
    for (const Vec3& v : probes) {
      // Read from the inside out: roll, then pitch, then yaw, each about a fixed world axis. The
      // probe off the axes catches errors that leave an axis where it was.
      EXPECT_TRUE(Near(Rotate(q, v), RotY(e.y, RotX(e.x, RotZ(e.z, v)))));
    }
    EXPECT_TRUE(SameTurn(q, Euler(e.x, e.y, e.z)));
  }
}

// Angles come back in [0, 360), with 360 itself excluded: -30 reads as 330, 370 as 10 and -720 as
// 0. The inputs keep pitch within 90 of level, so each axis can be compared with the one given.
TEST(Space, EulerAnglesReadBackWrappedIntoRange) {
  struct Case {
    Vec3 in;
    Vec3 want;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{89, 370, -720}, {89, 10, 0}},
      {{-89.5f, 179.9f, 180}, {270.5f, 179.9f, 180}},
      {{0, -0.00001f, 0}, {0, 0, 0}},  // must not come back as 360
      {{45, 0, 359.99f}, {45, 0, 359.99f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    const Vec3 got = EulerAngles(Euler(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(got[i], 0.0f);
      EXPECT_LT(got[i], 360.0f);
      EXPECT_TRUE(SameAngle(got[i], c.want[i])) << "axis " << i << ": " << got[i] << " want " << c.want[i];
    }
    EXPECT_TRUE(SameTurn(Euler(got), Euler(c.in)));
  }
}

TEST(Space, EulerAnglesOfAnyTurnRebuildIt) {
  // A fixed seed makes every run try the same 500 turns, so a failure can be repeated.
  Random::Seed(7);
  for (int i = 0; i < 500; ++i) {
    const Vec3 e(Random::Range(-400.0f, 400.0f), Random::Range(-400.0f, 400.0f), Random::Range(-400.0f, 400.0f));
    const Quat q = Euler(e);
    // The angles are not compared with e, since a pitch beyond 90 has another reading: (120, 0, 0)
    // is the same turn as (60, 180, 180). Only the range and the rebuilt turn are fixed.
    const Vec3 got = EulerAngles(q);
    ASSERT_TRUE(Finite(got));
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(got[k], 0.0f);
      ASSERT_LT(got[k], 360.0f);
    }
    // Pitch reads back within 90 of level.
    ASSERT_TRUE(got.x <= 90.0f || got.x >= 270.0f) << got.x;
    ASSERT_TRUE(SameTurn(Euler(got), q)) << e.x << "," << e.y << "," << e.z;
  }
}

// At a pitch of ±90, yaw and roll turn about the same line and only their combination counts: at
// 90, yaw 120 with roll -45 equals yaw 165 with no roll. So just the pitch and the whole turn are
// checked, with a tight eps.
TEST(Space, EulerAnglesAtGimbalLockStayFiniteAndFaithful) {
  const float pitches[] = {90.0f, -90.0f, 89.9999f, -89.9999f};
  const Vec2 yawRoll[] = {{0, 0}, {30, 0}, {0, 30}, {120, -45}, {-170, 170}};
  for (float p : pitches) {
    for (Vec2 yr : yawRoll) {
      SCOPED_TRACE(testing::Message() << p << "," << yr.x << "," << yr.y);
      const Quat q = Euler(p, yr.x, yr.y);
      const Vec3 got = EulerAngles(q);
      ASSERT_TRUE(Finite(got));
      EXPECT_TRUE(SameAngle(got.x, p, 0.01f)) << got.x;
      EXPECT_TRUE(SameTurn(Euler(got), q, 1e-5f));
    }
  }
  // Quaternions whose pitch is exactly ±90 leave nothing to tell yaw from
  // roll; the turn must still come back whole.
  const Quat exact[] = {Quat(0.5f, 0.5f, 0.5f, -0.5f), Quat(0.5f, -0.5f, 0.5f, 0.5f), Quat(1.0f, 1.0f, 0.0f, 0.0f),
                        Quat(0.5f, -0.5f, -0.5f, -0.5f)};
  for (const Quat& q : exact) {
    const Vec3 got = EulerAngles(q);
    ASSERT_TRUE(Finite(got));
    // One of these has length sqrt(2), so the expected turn is normalised first; EulerAngles is
    // given it as it stands.
    EXPECT_TRUE(SameTurn(Euler(got), glm::normalize(q), 1e-6f)) << got.x << "," << got.y << "," << got.z;
  }
}

TEST(Space, LookRotation) {
  struct Case {
    const char* what;
    Vec3 forward;
    Vec3 up;
  };
  const Case cases[] = {
      {"along +x", {1, 0, 0}, kVecUp},
      {"unnormalised", {0, 0, 5}, kVecUp},
      {"diagonal", {1, 1, -1}, kVecUp},
      {"rolled up", {0, 0, 1}, {1, 0, 0}},
      {"skew up", {1, 0, 0}, {0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Quat q = LookRotation(c.forward, c.up);
    // Inputs may have any length, such as the 5 in the second case, while the direction read back
    // is a unit vector.
    const Vec3 f = glm::normalize(c.forward);
    EXPECT_TRUE(Near(Forward(q), f));
    // Up stays in the plane of forward and the wanted up, on its side.
    EXPECT_TRUE(Near(Right(q), glm::normalize(glm::cross(c.up, f))));
    // The dot with the wanted up only has to be positive, because up gives way where it is not
    // square to forward; forward is kept exactly.
    EXPECT_GT(glm::dot(Up(q), c.up), 0.0f);
    EXPECT_NEAR(glm::dot(Up(q), f), 0.0f, kEps);
  }
  EXPECT_TRUE(SameTurn(LookRotation({0, 0, 1}), Identity()));
  EXPECT_TRUE(SameTurn(LookRotation({1, 0, 0}), Euler(0, 90, 0)));
  // A wanted up of +x means the top tips right, the opposite of a positive roll, hence -90.
  EXPECT_TRUE(SameTurn(LookRotation({0, 0, 1}, {1, 0, 0}), Euler(0, 0, -90)));
}

TEST(Space, LookRotationDegenerateInputs) {
  // With no direction to face, the answer is no turn at all, whatever up is.
  EXPECT_TRUE(SameTurn(LookRotation({0, 0, 0}), Identity()));
  EXPECT_TRUE(SameTurn(LookRotation({0, 0, 0}, {0, 0, 0}), Identity()));
  // Forward along up, against up, or no up at all: still faces forward.
  const Vec3 forwards[][2] = {
      {{0, 1, 0}, kVecUp},    {{0, -1, 0}, kVecUp},     {{0, 3, 0}, {0, 2, 0}},
      {{1, 2, 3}, {0, 0, 0}}, {{0, 0, -1}, {0, 0, 1}}};
  // The cross product of up and forward is zero in every row, so the sideways direction is open.
  // Only the facing and a unit-length up can be required.
  for (const auto& fu : forwards) {
    SCOPED_TRACE(testing::Message() << fu[0].x << "," << fu[0].y << "," << fu[0].z);
    const Quat q = LookRotation(fu[0], fu[1]);
    ASSERT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
    EXPECT_TRUE(Near(Forward(q), glm::normalize(fu[0])));
    EXPECT_NEAR(glm::length(Up(q)), 1.0f, kEps);
  }
  // Looking straight down is the plain nose-down pitch.
  EXPECT_TRUE(SameTurn(LookRotation({0, -1, 0}), Euler(90, 0, 0)));
}

TEST(Space, SlerpEndsClampAndTakesTheShortWay) {
  const Quat a = Euler(10, 20, 30);
  const Quat b = Euler(-40, 100, 5);
  EXPECT_TRUE(SameTurn(Slerp(a, b, 0.0f), a, 1e-6f));
  EXPECT_TRUE(SameTurn(Slerp(a, b, 1.0f), b, 1e-6f));
  EXPECT_TRUE(SameTurn(Slerp(a, b, -3.0f), a, 1e-6f));
  EXPECT_TRUE(SameTurn(Slerp(a, b, 7.0f), b, 1e-6f));
  // The turn proceeds at an even rate: a quarter of t covers a quarter of the angle.
  EXPECT_NEAR(Angle(a, Slerp(a, b, 0.25f)), Angle(a, b) * 0.25f, 1e-2f);

  // 270 of yaw is 90 the other way round; a negated quaternion is the same
  // turn and must not send the path the long way.
  const Quat back = Euler(0, 270, 0);
  EXPECT_TRUE(Near(Forward(Slerp(Identity(), back, 0.5f)), Forward(Euler(0, -45, 0))));
  const Quat negated = -Euler(0, 60, 0);
  EXPECT_TRUE(Near(Forward(Slerp(Identity(), negated, 0.5f)), Forward(Euler(0, 30, 0))));
  // The result stays a unit quaternion, so it can be used without normalising it again.
  EXPECT_NEAR(glm::length(Slerp(a, b, 0.5f)), 1.0f, 1e-5f);
}

TEST(Space, RotateTowardsStopsAtTheTarget) {
  const Quat from = Identity();
  const Quat to = Euler(0, 90, 0);
  EXPECT_NEAR(Angle(from, RotateTowards(from, to, 30.0f)), 30.0f, 1e-2f);
  EXPECT_NEAR(Angle(RotateTowards(from, to, 30.0f), to), 60.0f, 1e-2f);
  // A step of 200 is more than the 90 left, so it lands on the target instead of swinging past.
  EXPECT_TRUE(SameTurn(RotateTowards(from, to, 200.0f), to, 1e-6f));
  // There is no angle left to divide the step by here; the target must still come back.
  EXPECT_TRUE(SameTurn(RotateTowards(to, to, 5.0f), to, 1e-6f));
}

// The angle is the smaller one, from 0 to 180, so 350 to 10 is 20. The 0.01 degree case needs more
// than an arccosine of the dot product: the cosine of half that angle differs from 1 by about
// 4e-9, too little for a float to hold.
TEST(Space, AngleBetweenTurns) {
  EXPECT_NEAR(Angle(Identity(), Euler(0, 90, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(Euler(0, 350, 0), Euler(0, 10, 0)), 20.0f, 1e-3f);
  EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 180, 0)), 180.0f, 1e-3f);
  EXPECT_NEAR(Angle(Euler(1, 2, 3), -Euler(1, 2, 3)), 0.0f, 1e-3f);
  // Small angles keep their precision.
  EXPECT_NEAR(Angle(Identity(), Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
  EXPECT_TRUE(SameTurn(Inverse(Euler(20, 30, 40)) * Euler(20, 30, 40), Identity(), 1e-6f));
}

TEST(Space, AngleAxis) {
  // The axis has length 5 to show that only its direction matters. A zero axis, next, gives no
  // turn.
  EXPECT_TRUE(Near(Rotate(AngleAxis(90, {0, 5, 0}), kVecForward), {1, 0, 0}));
  EXPECT_TRUE(SameTurn(AngleAxis(45, {0, 0, 0}), Identity()));
}

TEST(Space, TrsScalesThenRotatesThenMoves) {
  const Mat4 m = TRS({1, 2, 3}, Euler(0, 90, 0), {2, 3, 4});
  // Step by step, (0, 1, 1) scales to (0, 3, 4), yaws to (4, 3, 0) and moves to (5, 5, 3). With w
  // = 0, as below, the move drops out and only scale and turn remain.
  const glm::vec4 p = m * glm::vec4(0, 1, 1, 1);
  EXPECT_TRUE(Near(Vec3(p), {1 + 4, 2 + 3, 3}));
  EXPECT_TRUE(Near(Vec3(m * glm::vec4(0, 0, 1, 0)), {4, 0, 0}));
}

TEST(Space, AngleHelpers) {
  struct Case {
    float a, b, t, want;
  };
  const Case lerps[] = {
      {350, 10, 0.5f, 0},   // across 0/360
      {10, 350, 0.5f, 0},
      {0, 270, 0.5f, 315},  // 270 is 90 the other way
      {0, 90, 2.0f, 90},    // t clamped
      {0, 90, -1.0f, 0},
      {720, 45, 1.0f, 45},
  };
  for (const Case& c : lerps) {
    // Compared modulo a full turn, because the result is not wrapped: halfway from 0 to 270 the
    // short way is -45, which counts as 315.
    EXPECT_TRUE(SameAngle(LerpAngle(c.a, c.b, c.t), c.want)) << c.a << "->" << c.b << " @" << c.t << " = "
                                                             << LerpAngle(c.a, c.b, c.t);
  }
  // Unwrapped, so a tween through 360 never jumps back by a turn.
  EXPECT_NEAR(LerpAngle(350, 10, 0.75f), 365.0f, 1e-3f);

  struct Delta {
    float a, b, want;
  };
  const Delta deltas[] = {{0, 90, 90}, {90, 0, -90}, {350, 10, 20}, {10, 350, -20},
                          {0, 180, 180}, {180, 0, 180}, {0, -180, 180}, {0, 540, 180}, {-720, 30, 30}};
  for (const Delta& d : deltas) {
    // Results lie above -180 and up to 180. An exact half turn is positive in either direction, so
    // 0 to -180 also gives 180.
    EXPECT_NEAR(DeltaAngle(d.a, d.b), d.want, 1e-3f) << d.a << "->" << d.b;
  }

  EXPECT_NEAR(Repeat(-1, 360), 359.0f, 1e-4f);
  EXPECT_EQ(Repeat(720, 360), 0.0f);
  // Adding 360 to -1e-6 rounds to exactly 360 in a float, so plain wrapping would break the rule
  // that the result stays below the length.
  EXPECT_LT(Repeat(-1e-6f, 360), 360.0f);
  EXPECT_NEAR(Repeat(7.5f, 2.5f), 0.0f, 1e-6f);
  // A zero length gives 0 rather than the NaN of a division by zero.
  EXPECT_EQ(Repeat(3, 0), 0.0f);
}

TEST(Space, MoveTowardsNeverOvershoots) {
  struct Case {
    float cur, target, step, want;
  };
  const Case cases[] = {{0, 10, 3, 3},   {0, 10, 20, 10}, {10, 0, 3, 7},
                        {10, 0, 10, 0},  {5, 5, 1, 5},    {-2, -3, 0.5f, -2.5f}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(MoveTowards(c.cur, c.target, c.step), c.want) << c.cur << "->" << c.target;
  }
  float x = 0;
  for (int i = 0; i < 10; ++i) x = MoveTowards(x, 1.0f, 0.3f);
  // Three steps reach about 0.9 and the fourth lands on the target. The exact comparison holds
  // only if the target itself is returned, not a sum with rounding error.
  EXPECT_EQ(x, 1.0f);

  // The distance is 5, so a step of 1 moves a fifth of the way: (0.6, 0.8, 0).
  EXPECT_TRUE(Near(MoveTowards(Vec3(0), Vec3(3, 4, 0), 1.0f), {0.6f, 0.8f, 0}));
  EXPECT_TRUE(Near(MoveTowards(Vec3(0), Vec3(3, 4, 0), 5.0f), {3, 4, 0}));
  EXPECT_TRUE(Near(MoveTowards(Vec3(0), Vec3(3, 4, 0), 50.0f), {3, 4, 0}));
  // Already there: the direction has no length, and normalising it would give NaN.
  EXPECT_TRUE(Near(MoveTowards(Vec3(1, 1, 1), Vec3(1, 1, 1), 2.0f), {1, 1, 1}));
}

TEST(Space, ClampedLerps) {
  EXPECT_EQ(Clamp01(-0.5f), 0.0f);
  EXPECT_EQ(Clamp01(1.5f), 1.0f);
  // NaN fails every ordered comparison, so this fixes the result at 0 and keeps NaN from spreading
  // into an interpolation.
  EXPECT_EQ(Clamp01(NAN), 0.0f);
  EXPECT_FLOAT_EQ(Lerp(2, 4, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(Lerp(2, 4, 3), 4.0f);
  EXPECT_TRUE(Near(Lerp(Vec3(0), Vec3(2, 4, 6), 0.5f), {1, 2, 3}));
  EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
  // The ends may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
  EXPECT_FLOAT_EQ(InverseLerp(4, 2, 3.5f), 0.25f);
  EXPECT_FLOAT_EQ(InverseLerp(2, 4, 9), 1.0f);
  // Equal ends would make this 0 / 0, so the result is fixed at 0.
  EXPECT_EQ(InverseLerp(3, 3, 3), 0.0f);
}

}  // namespace
}  // namespace trawl
