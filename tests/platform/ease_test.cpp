/*
 * Checks the easing curves by their numeric properties rather than against a full table. Evaluate
 * is tested for fixed ends, clamping outside 0 to 1, a few values worked out by hand, and the
 * symmetry between the In, Out and InOut forms. The names are then turned into text and back,
 * since curves can also be looked up by name.
 */
#include "platform/ease.h"

#include <cctype>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace trawl {
namespace {

// The loops walk the curves by number, which relies on the enum running from 0 to kEaseCount - 1
// without gaps.
Ease At(int i) { return static_cast<Ease>(i); }

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = At(i);
    SCOPED_TRACE(EaseName(e));
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f);
    // NaN fails every ordered comparison, so a plain range check could let it through; it has to
    // give the start value.
    EXPECT_EQ(Evaluate(e, NAN), 0.0f);
    // Right beside the ends the curves are already there (no jump of the
    // size of the whole move), and nothing blows up in between.
    EXPECT_NEAR(Evaluate(e, 1e-5f), 0.0f, 0.01f);
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-5f), 1.0f, 0.01f);
    // Adding 0.01f gathers rounding error, so the last step may miss 1.0; the exact end is checked
    // above. The bounds leave half a move of room for curves that overshoot.
    for (float t = 0.0f; t <= 1.0f; t += 0.01f) {
      const float v = Evaluate(e, t);
      ASSERT_TRUE(std::isfinite(v)) << t;
      ASSERT_GT(v, -0.5f) << t;
      ASSERT_LT(v, 1.5f) << t;
    }
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float want;
  };
  // Some of these worked out: OutQuad is 1 - (1 - 0.5)^2 = 0.75, InExpo is 2^(10 * (0.5 - 1)) =
  // 1/32, and InCirc is 1 - sqrt(1 - 0.36) = 0.2. OutBounce first touches 1 where 7.5625 * t^2 =
  // 1, at t = 1/2.75.
  const Case cases[] = {
      {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InQuad, 0.5f, 0.25f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InQuart, 0.5f, 0.0625f}, {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)}, {Ease::InExpo, 0.5f, 1.0f / 32.0f},
      {Ease::InCirc, 0.6f, 0.2f},     {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.want, 1e-5f) << EaseName(c.ease) << " @" << c.t;
  }
  for (float t : {0.1f, 0.25f, 0.5f, 0.9f}) EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, t), t);
  // Back and elastic curves overshoot rather than being clamped.
  EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0.0f);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.15f), 1.0f);
}

TEST(Ease, FamiliesMirrorEachOther) {
  // Out is In played backwards, and InOut is symmetric about its middle: a
  // curve wired to the wrong tweeny function breaks one of these.
  struct Family {
    Ease in, out, inOut;
  };
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine},       {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},       {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack},       {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(EaseName(f.in));
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
    for (float t : {0.05f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f, 0.95f}) {
      // For the quad family at t = 0.2, Out gives 1 - 0.8^2 = 0.36 and In(0.8) is 0.64, so both
      // sides are 0.36.
      EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-4f) << t;
      EXPECT_NEAR(Evaluate(f.inOut, t), 1.0f - Evaluate(f.inOut, 1.0f - t), 1e-4f) << t;
    }
    // The mirror checks would still hold with In and Out swapped; this one would not. For quad it
    // compares 0.09 with 0.51.
    EXPECT_LT(Evaluate(f.in, 0.3f), Evaluate(f.out, 0.3f));
  }
}

TEST(Ease, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    const Ease e = At(i);
    const std::string name = EaseName(e);
    EXPECT_EQ(EaseFromName(name), e) << name;
    std::string upper = name;
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(EaseFromName(upper), e) << upper;
  }
  EXPECT_EQ(EaseFromName("OutQuad"), Ease::OutQuad);
  EXPECT_EQ(EaseFromName("outquad"), Ease::OutQuad);
  EXPECT_EQ(EaseFromName("inOUTbounce"), Ease::InOutBounce);
  // Case is ignored, but the whole name has to match: no spaces, extra letters, bare family names
  // or prefixes.
  for (const char* bad : {"", "Out Quad", "OutQuadx", "Quad", "OutQuad ", "easeOutQuad"}) {
    EXPECT_EQ(EaseFromName(bad), std::nullopt) << '"' << bad << '"';
  }
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_STREQ(EaseName(Ease::InOutElastic), "InOutElastic");
}

}  // namespace
}  // namespace trawl
