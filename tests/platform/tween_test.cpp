/*
 * Exercises the tween engine by starting tweens on transforms and plain variables, stepping the
 * engine at 60 frames a second and comparing what was written with worked-out values. A tween
 * begins, moves and finishes only in the manager's per-frame walk, so a test has to run frames
 * before it looks; a kill that asks for completion is the exception and acts inside the call. The
 * later tests suspend coroutine sequences on tween handles and check when, and whether, they
 * resume. Time scale is global state, so tests that change it set it back to 1. Getters and
 * setters capture test locals by reference, so those locals must outlive the frames that run the
 * tween.
 */
#include "platform/tween.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_fixture.h"
#include "support/recorder.h"
#include "support/vec_match.h"

namespace trawl {
namespace {

constexpr float kEps = 1e-4f;

using test::Near;
using test::Recorder;

class TweenTest : public test::EngineTest {
 protected:
  // The position is assigned after parenting, so it is relative to the parent and not a world
  // position.
  Transform* Make(const char* name, Vec3 localPosition = Vec3(0), Transform* parent = nullptr) {
    Transform* t = GameObject::Create(name, parent)->transform();
    t->localPosition = localPosition;
    return t;
  }
  // Counts the active tweens of the whole engine, including those whose handle was thrown away, so
  // 0 proves nothing was left behind.
  int running() { return engine->Service<TweenManager>().activeCount(); }
};

// ---------------------------------------------------------------- where each kind ends

struct EndCase {
  const char* name;
  std::function<Tween(Transform*)> start;
  // Reads the property in the same space as want: world moves go through WorldPos, local ones
  // through LocalPos. With the turned parent the two give different numbers.
  std::function<Vec3(Transform*)> read;
  Vec3 want;
};

Vec3 WorldPos(Transform* t) { return t->position(); }
Vec3 LocalPos(Transform* t) { return t->localPosition; }
Vec3 Scale(Transform* t) { return t->localScale; }
// Comparing the forward vector avoids the many Euler triples that describe one rotation, but it
// cannot see roll about that vector.
Vec3 Facing(Transform* t) { return t->forward(); }

// One table row per tween kind, all from the same start pose. The parent's yaw separates the two
// rotations: world yaw 90 faces (1,0,0), while local yaw 90 adds to the parent's 90 and faces
// (0,0,-1). For the look-at, the way from (13,2,-1) to (9,2,2) is (-4,0,3), which has length 5 and
// so normalises to (-0.8,0,0.6). The punch row wants the starting scale back.
TEST_F(TweenTest, EachKindLandsOnItsEnd) {
  // The mover starts at local (1,2,3) under a parent at (10,0,0) turned yaw
  // 90, which puts it at world (13,2,-1): world and local ends differ.
  const EndCase cases[] = {
      {"move", [](Transform* t) { return DoMove(t, {1, 2, 3}, 0.5f); }, WorldPos, {1, 2, 3}},
      {"move x", [](Transform* t) { return DoMoveX(t, 5, 0.5f); }, WorldPos, {5, 2, -1}},
      {"move z", [](Transform* t) { return DoMoveZ(t, 7, 0.5f); }, WorldPos, {13, 2, 7}},
      {"local move", [](Transform* t) { return DoLocalMove(t, {4, 5, 6}, 0.5f); }, LocalPos, {4, 5, 6}},
      {"local move y", [](Transform* t) { return DoLocalMoveY(t, 9, 0.5f); }, LocalPos, {1, 9, 3}},
      {"blendable by", [](Transform* t) { return DoBlendableLocalMoveBy(t, {1, 1, 1}, 0.5f); }, LocalPos, {2, 3, 4}},
      {"rotate", [](Transform* t) { return DoRotate(t, {0, 90, 0}, 0.5f); }, Facing, {1, 0, 0}},
      {"local rotate", [](Transform* t) { return DoLocalRotate(t, {0, 90, 0}, 0.5f); }, Facing, {0, 0, -1}},
      {"look at", [](Transform* t) { return DoLookAt(t, {9, 2, 2}, 0.5f); }, Facing, {-0.8f, 0, 0.6f}},
      {"scale", [](Transform* t) { return DoScale(t, Vec3{2, 3, 4}, 0.5f); }, Scale, {2, 3, 4}},
      {"uniform scale", [](Transform* t) { return DoScale(t, 2.5f, 0.5f); }, Scale, {2.5f, 2.5f, 2.5f}},
      {"punch scale", [](Transform* t) { return DoPunchScale(t, {1, 1, 1}, 0.5f); }, Scale, {1, 1, 1}},
      {"jump", [](Transform* t) { return DoJump(t, {0, 0, 0}, 2, 3, 0.5f); }, WorldPos, {0, 0, 0}},
      {"local jump", [](Transform* t) { return DoLocalJump(t, {0, 5, 0}, 2, 1, 0.5f); }, LocalPos, {0, 5, 0}},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* parent = Make("Parent", {10, 0, 0});
    parent->localRotation = Euler(0, 90, 0);
    Transform* t = Make("Mover", {1, 2, 3}, parent);
    // Checks the start pose before the tween: yaw 90 turns local (1,2,3) into (3,2,-1), and the
    // parent adds 10 to x. If this fails, the expected ends above mean nothing.
    ASSERT_TRUE(Near(t->position(), {13, 2, -1}));

    Tween tw = c.start(t);
    EXPECT_TRUE(tw.IsActive());
    // Half of the 0.5 s has gone, so the tween must still be active. The 0.3 s that follows takes
    // it to 0.55 s, a few frames past its end.
    Seconds(0.25);
    EXPECT_TRUE(tw.IsActive());
    Seconds(0.3);
    EXPECT_TRUE(Near(c.read(t), c.want));
    // The handle still answers after the tween has finished: complete and active are separate
    // questions, and a finished tween is the first but not the second.
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsActive());
    // Destroying the parent takes the mover along. The frame after it lets the destruction happen
    // before the next row builds its own pair.
    Destroy(parent->gameObject());
    Frames(1);
  }
}

// The start comes from the getter, not from an argument: f begins at 2, so half way to 4 is 3, and
// alpha runs down from 1 to 0 through 0.5. The ends are compared exactly, so the last write must
// be the end value itself and not an interpolation that lands near it.
TEST_F(TweenTest, ValueTweensReadTheirStartAndReachTheirEnd) {
  float f = 2;
  Vec3 v{1, 1, 1};
  Color c{0, 0, 0, 1};
  DoValue([&] { return f; }, [&](float x) { f = x; }, 4.0f, 0.5f).SetEase(Ease::Linear);
  DoValue([&] { return v; }, [&](Vec3 x) { v = x; }, Vec3{3, 5, 7}, 0.5f).SetEase(Ease::Linear);
  DoValue([&] { return c; }, [&](Color x) { c = x; }, Color{1, 0.5f, 0.25f, 0}, 0.5f).SetEase(Ease::Linear);
  Seconds(0.25);
  EXPECT_NEAR(f, 3, kEps);
  EXPECT_TRUE(Near(v, {2, 3, 4}));
  EXPECT_NEAR(c.g, 0.25f, kEps);
  EXPECT_NEAR(c.a, 0.5f, kEps);
  Seconds(0.3);
  EXPECT_EQ(f, 4);
  EXPECT_EQ(v, (Vec3{3, 5, 7}));
  EXPECT_EQ(c, (Color{1, 0.5f, 0.25f, 0}));
  EXPECT_EQ(running(), 0);
}

// ---------------------------------------------------------------- timing

TEST_F(TweenTest, EaseShapesTheWayThere) {
  struct Case {
    const char* name;
    // When false, SetEase is not called at all and the ease field is ignored, which is how the
    // default curve gets tested.
    bool setEase;
    Ease ease;
    float atHalf;  // textbook value of the curve at t = 0.5
  };
  // Out-quad at half is 1 - 0.5 * 0.5 = 0.75 and out-cubic is 1 - 0.5 * 0.5 * 0.5 = 0.875. Over a
  // distance of 8 that gives 6 and 7, against 4 for linear and 2 for in-quad.
  const Case cases[] = {
      {"default is out-quad", false, Ease::Linear, 0.75f},
      {"linear", true, Ease::Linear, 0.5f},
      {"in-quad", true, Ease::InQuad, 0.25f},
      {"in-out-cubic", true, Ease::InOutCubic, 0.5f},
      {"out-cubic", true, Ease::OutCubic, 0.875f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float x = 0;
    Transform* t = Make("Mover");
    // The same curve is run through a value tween and a transform tween, so both have to apply the
    // ease alike.
    Tween a = DoValue([&] { return x; }, [&](float v) { x = v; }, 8.0f, 1.0f);
    Tween b = DoMove(t, {0, 0, 8}, 1.0f);
    if (c.setEase) {
      a.SetEase(c.ease);
      b.SetEase(c.ease);
    }
    Seconds(0.5);
    EXPECT_NEAR(x, 8 * c.atHalf, 1e-3f);
    EXPECT_NEAR(t->position().z, 8 * c.atHalf, 1e-3f);
    Seconds(0.5);
    EXPECT_EQ(x, 8);
    Destroy(t->gameObject());
  }
}

// The delay is 30 frames and the tween 60, so it must end on frame 90 exactly. Because x changes
// to 0.5 during the wait, the tween covers 0.5 to 1 and passes 0.75 at frame 60; a start read when
// the tween was made would give 0.5 there.
TEST_F(TweenTest, DelayWaitsAndTheStartIsReadWhenTheTweenBegins) {
  float x = 0;
  int writes = 0;
  Tween tw = DoValue([&] { return x; },
                     [&](float v) {
                       x = v;
                       ++writes;
                     },
                     1.0f, 1.0f)
                 .SetDelay(0.5f)
                 .SetEase(Ease::Linear);
  // A delay that ends part way through a frame gives the rest of that frame
  // to the tween.
  float y = 0;
  DoValue([&] { return y; }, [&](float v) { y = v; }, 1.0f, 1.0f).SetDelay(0.51f).SetEase(Ease::Linear);
  Seconds(0.25);
  // The setter must not be called during the delay, not even to write the start value back, or it
  // would overwrite what others do to x meanwhile.
  EXPECT_EQ(writes, 0);
  x = 0.5f;  // moved by someone else while the tween waits
  Seconds(0.25);
  // Elapsed leaves the delay out: 30 frames have run and it is still at 0.
  EXPECT_NEAR(tw.Elapsed(), 0.0f, 1e-3f);
  EXPECT_EQ(y, 0.0f);
  Frames(1);
  // The delay of 0.51 s ends between frames 30 and 31. At frame 31 the clock is at 0.5167 s, so y
  // has already moved by the remaining 0.0067.
  EXPECT_NEAR(y, 31.0f / 60 - 0.51f, 1e-4f);
  Frames(29);
  EXPECT_NEAR(x, 0.75f, 1e-3f);  // half way from 0.5, not from 0
  EXPECT_NEAR(tw.Elapsed(), 0.5f, 1e-3f);
  Frames(29);
  // Frame 89 is 59/60 of the way, so finishing here would be one frame early.
  EXPECT_FALSE(tw.IsComplete());
  Frames(1);
  EXPECT_EQ(x, 1.0f);
  EXPECT_TRUE(tw.IsComplete());
}

// At time scale 0 a scaled tween stands still while an unscaled one plays out its 0.5 s within the
// 0.6 s of real time. At scale 2 the scaled one covers 0.2 s in six frames, which is 0.4 of its
// length, and sixteen frames take it past the end.
TEST_F(TweenTest, ScaledTweensFollowTimeScaleAndUnscaledOnesDoNot) {
  struct Case {
    const char* name;
    std::function<void(Tween&)> mode;
    bool unscaled;
  };
  const Case cases[] = {
      {"default", [](Tween&) {}, false},
      {"scaled", [](Tween& t) { t.SetUpdate(UpdateMode::Scaled); }, false},
      {"unscaled", [](Tween& t) { t.SetUpdate(UpdateMode::Unscaled); }, true},
      {"independent of time scale", [](Tween& t) { t.SetUpdate(true); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float x = 0;
    Tween tw = DoValue([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.5f).SetEase(Ease::Linear);
    // The mode is set on a tween that already exists but has not been walked yet, so no frame runs
    // with the wrong clock.
    c.mode(tw);
    Time::SetTimeScale(0);
    Seconds(0.6);
    EXPECT_EQ(x, c.unscaled ? 1.0f : 0.0f);
    EXPECT_EQ(tw.IsComplete(), c.unscaled);

    Time::SetTimeScale(2);
    Frames(6);  // 0.1 s of real time, 0.2 s of game time
    if (!c.unscaled) {
      EXPECT_NEAR(x, 0.4f, 1e-3f);
    }
    Frames(10);
    EXPECT_EQ(x, 1.0f);
    // The scale outlives the loop body, so without this the next row's tween would be made at
    // double speed.
    Time::SetTimeScale(1);
  }
}

// Even with no duration, neither the setter nor the callback runs inside the call that makes the
// tween. Callers can therefore finish chaining settings such as OnComplete first.
TEST_F(TweenTest, ZeroLengthTweensLandAtTheNextUpdateNeverInTheCall) {
  float x = 0;
  int done = 0;
  DoValue([&] { return x; }, [&](float v) { x = v; }, 3.0f, 0).OnComplete([&] { ++done; });
  EXPECT_EQ(x, 0);
  EXPECT_EQ(done, 0);
  Frames(1);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(done, 1);

  Transform* t = Make("Mover");
  DoMove(t, {1, 1, 1}, 0).SetDelay(0.5f).OnComplete([&] { ++done; });
  // The delay still counts for a zero-length tween: at 0.45 s nothing has moved, and at 0.55 s it
  // has jumped to the end and run its callback.
  Seconds(0.45);
  EXPECT_EQ(t->position(), Vec3(0));
  Seconds(0.1);
  EXPECT_EQ(t->position(), Vec3(1));
  EXPECT_EQ(done, 2);
}

// Loops last 0.2 s. At 0.45 s a restarting tween is 0.05 s into its third loop, so x is 0.25. At
// 0.35 s a yoyo is 0.15 s into its way back, which is 1 - 0.75 = 0.25. An even number of yoyo
// loops ends at the start value, an odd number at the end value. A negative count never finishes
// and so never calls back.
TEST_F(TweenTest, OnCompleteRunsOnceAfterTheLastLoop) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    float at;  // when to look, in seconds of 0.2 s loops
    float want;
    int callbacks;
  };
  const Case cases[] = {
      {"single", 1, LoopType::Restart, 1.0f, 1, 1},
      {"restart mid loop", 3, LoopType::Restart, 0.45f, 0.25f, 0},
      {"restart done", 3, LoopType::Restart, 1.0f, 1, 1},
      {"yoyo on the way back", 2, LoopType::Yoyo, 0.35f, 0.25f, 0},
      {"yoyo even ends at start", 2, LoopType::Yoyo, 1.0f, 0, 1},
      {"yoyo odd ends at end", 3, LoopType::Yoyo, 1.0f, 1, 1},
      {"forever", -1, LoopType::Yoyo, 2.1f, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float x = 0;
    int done = 0;
    Tween tw = DoValue([&] { return x; }, [&](float v) { x = v; }, 1.0f, 0.2f)
                   .SetEase(Ease::Linear)
                   .SetLoops(c.loops, c.type)
                   .OnComplete([&] { ++done; });
    Seconds(c.at);
    EXPECT_NEAR(x, c.want, 1e-3f);
    EXPECT_EQ(done, c.callbacks);
    Seconds(1);
    EXPECT_EQ(done, c.loops > 0 ? 1 : 0);  // once it has played out, and never a second time
    EXPECT_EQ(tw.IsActive(), c.loops < 0);
    // The forever row is still active here, and its setter writes to x by reference, so it has to
    // stop before x goes out of scope.
    tw.Kill();
  }
}

// ---------------------------------------------------------------- killing

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesWhenAsked) {
  struct Case {
    const char* name;
    bool byTarget;
    bool complete;
  };
  // Killing through the handles and killing by target must have the same effect, so both routes
  // share one set of expectations.
  const Case cases[] = {
      {"handle", false, false},
      {"handle, complete", false, true},
      {"target", true, false},
      {"target, complete", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* t = Make("Mover");
    Transform* other = Make("Other");
    int done = 0, otherDone = 0;
    Tween move = DoMove(t, {0, 0, 10}, 1.0f).OnComplete([&] { ++done; });
    // Completing a tween that is still in its delay must also jump to its end and call back; this
    // one would only start at 0.8 s, and the kill comes at 0.5 s.
    Tween grow = DoScale(t, 3.0f, 1.0f).SetDelay(0.8f).OnComplete([&] { ++done; });  // not started yet
    DoMove(other, {0, 0, 10}, 1.0f).OnComplete([&] { ++otherDone; });
    Seconds(0.5);
    const Vec3 there = t->position();
    // Makes sure the move is well under way, so that staying at this spot after a plain kill means
    // something.
    ASSERT_GT(there.z, 1.0f);

    if (c.byTarget) {
      // The return value is the number of tweens ended, and it counts the one still waiting out
      // its delay.
      EXPECT_EQ(KillTweens(t, c.complete), 2);
    } else {
      move.Kill(c.complete);
      grow.Kill(c.complete);
    }
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(move.IsComplete(), c.complete);
    EXPECT_EQ(done, c.complete ? 2 : 0);  // at once, not at the next update
    if (c.complete) {
      EXPECT_EQ(t->position(), Vec3(0, 0, 10));
      EXPECT_EQ(t->localScale, Vec3(3));
    }
    Seconds(1);
    EXPECT_EQ(done, c.complete ? 2 : 0);
    EXPECT_EQ(t->position(), c.complete ? Vec3(0, 0, 10) : there);
    // By now 1.5 s have passed, well beyond the 0.8 s delay, so a scale of 1 shows that the
    // waiting tween was really removed.
    EXPECT_EQ(t->localScale, Vec3(c.complete ? 3 : 1));
    EXPECT_EQ(otherDone, 1);  // another target's tween ran on
    EXPECT_EQ(KillTweens(t), 0);
    Destroy(t->gameObject());
    Destroy(other->gameObject());
  }
}

// A transform tween belongs to its transform until SetTarget replaces that, after which killing by
// the transform finds nothing. A null target matches nothing either, not even the tween that has
// no target.
TEST_F(TweenTest, KillTweensMatchesTheTargetSetOnTheTween) {
  GameObject* owner = GameObject::Create("Owner");
  float x = 0;
  DoValue([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f).SetTarget(owner);
  DoValue([&] { return x; }, [&](float v) { x = v; }, 1.0f, 1.0f);  // no target: only its handle stops it
  Transform* t = Make("Mover");
  DoMove(t, Vec3(1), 1.0f).SetTarget(owner);
  EXPECT_EQ(KillTweens(t), 0);
  EXPECT_EQ(KillTweens(nullptr), 0);
  EXPECT_EQ(KillTweens(owner), 2);
  EXPECT_EQ(running(), 1);
}

// Covers a tween in progress, one still in its delay and a value tween tied to the object only
// through SetTarget. All three must vanish without a callback, whether the object goes by itself
// or with its parent.
TEST_F(TweenTest, TweensOfDestroyedTargetsAreDroppedSilently) {
  struct Case {
    const char* name;
    bool destroyParent;  // the mover goes with its parent
  };
  for (const Case& c : {Case{"own object", false}, Case{"parent", true}}) {
    SCOPED_TRACE(c.name);
    Transform* parent = Make("Parent");
    Transform* t = Make("Mover", Vec3(0), parent);
    int done = 0, writes = 0;
    DoMove(t, {0, 0, 5}, 1.0f).OnComplete([&] { ++done; });
    DoPunchScale(t, Vec3(1), 1.0f).SetDelay(0.5f).OnComplete([&] { ++done; });
    // A setter that would write into freed memory if it ran after the object went.
    Transform* raw = t;
    DoValue([&] { return 0.0f; },
            [&, raw](float v) {
              raw->localScale.x = v;
              ++writes;
            },
            1.0f, 1.0f)
        .SetTarget(t->gameObject())
        .OnComplete([&] { ++done; });
    Seconds(0.25);
    Destroy(c.destroyParent ? parent->gameObject() : t->gameObject());
    Frames(1);  // destruction happens at the end of this frame
    // Counted only after the frame that destroys the object, since the setter may still run
    // earlier in that frame.
    const int writesBefore = writes;
    // Outlasts the latest end, 0.5 s of delay plus 1 s of scaling, so any tween that survived
    // would have called back by now.
    Seconds(1.5);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(writes, writesBefore);
    EXPECT_EQ(running(), 0);
    if (!c.destroyParent) Destroy(parent->gameObject());
    Frames(1);
  }
}

TEST_F(TweenTest, EmptyHandlesAndMissingTransformsDoNothing) {
  Tween none;
  // Each setter on an empty handle has to return something that can be chained on, and even a
  // completing kill must not run the callback.
  none.SetDelay(1).SetEase(Ease::Linear).SetLoops(2).OnComplete([] { FAIL(); }).Kill(true);
  EXPECT_FALSE(none.IsActive());
  EXPECT_FALSE(none.IsComplete());
  // With no transform the call hands back an inactive handle and registers nothing, as the count
  // at the end confirms.
  EXPECT_FALSE(DoMove(nullptr, Vec3(1), 1).IsActive());
  EXPECT_FALSE(DoPunchScale(nullptr, Vec3(1), 1).IsActive());
  Frames(2);
  EXPECT_EQ(running(), 0);
}

// ---------------------------------------------------------------- shapes

TEST_F(TweenTest, BlendableMovesAddUpWithEachOtherAndWithAxisMoves) {
  // Blendable moves add their own offsets rather than writing an absolute position, so two moves
  // of 2 from x = 1 end at 5. An absolute pair would both end at 3.
  Transform* t = Make("Mover", {1, 0, 0});
  DoBlendableLocalMoveBy(t, {2, 0, 0}, 1.0f);
  DoBlendableLocalMoveBy(t, {2, 0, 0}, 1.0f);
  DoBlendableLocalMoveBy(t, {0, 3, 0}, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
  DoMoveZ(t, 4, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5);
  // Two out-quad moves at their half (0.75 each), the linear one half way,
  // the z move half way.
  EXPECT_TRUE(Near(t->localPosition, {1 + 2 * 2 * 0.75f, 1.5f, 2}, 1e-3f));
  Seconds(0.5);
  EXPECT_TRUE(Near(t->localPosition, {5, 3, 4}, 1e-5f));
}

// The moves end at 0.5, 0.75 and 1 s, so x and y must keep their final values while z is still
// being written. A move that wrote all three axes from its own start would undo the others. There
// is no parent, so local y equals world y.
TEST_F(TweenTest, AxisMovesLeaveTheOtherAxesToOthers) {
  Transform* t = Make("Mover", {1, 2, 3});
  DoMoveX(t, -4, 0.5f);
  DoMoveZ(t, 8, 1.0f);
  DoLocalMoveY(t, 6, 0.75f);
  Seconds(1);
  EXPECT_EQ(t->position(), Vec3(-4, 6, 8));
}

// From 350 to 10 is 20 degrees through 0, so half way is 0; interpolating the raw numbers would
// pass 180 instead. DeltaAngle is used because an angle near 0 may be reported as just under 360.
TEST_F(TweenTest, RotationTakesTheShortWayRound) {
  Transform* t = Make("Mover");
  t->SetEulerAngles({0, 350, 0});
  DoRotate(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear);
  Seconds(0.5);
  EXPECT_NEAR(std::fabs(DeltaAngle(t->eulerAngles().y, 0)), 0, 0.05f);
  Seconds(0.5);
  EXPECT_NEAR(std::fabs(DeltaAngle(t->eulerAngles().y, 10)), 0, 0.05f);
}

// Follows the scale frame by frame around its start of 2. The punch of 1 on x bounds the peak at
// 3, and y must show half of x's offset on each frame while z stays put. With elasticity 0 the
// scale never goes below the start; with 0.5 it must dip under 1.85 and with 1 under 1.7.
TEST_F(TweenTest, PunchSwingsAroundTheStartAndSettlesOnIt) {
  struct Case {
    float elasticity;
    bool dipsBelow;
  };
  for (const Case& c : {Case{1, true}, Case{0.5f, true}, Case{0, false}}) {
    SCOPED_TRACE(c.elasticity);
    Transform* t = Make("Mover");
    t->localScale = Vec3(2);
    DoPunchScale(t, {1, 0.5f, 0}, 1.0f, 5, c.elasticity);
    float high = 2, low = 2;
    float swing[2] = {0, 0};  // largest swing in the first and second half
    int crossings = 0;
    float last = 2;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      const float s = t->localScale.x;
      high = std::max(high, s);
      low = std::min(low, s);
      // Integer division sorts frames 0 to 29 into the first half and 30 to 59 into the second.
      swing[i / 30] = std::max(swing[i / 30], std::fabs(s - 2));
      // Offsets of opposite sign multiply to a negative number, which marks a crossing. Samples
      // exactly on 2 are not stored in last, otherwise a crossing that lands on 2 would be missed.
      if ((last - 2) * (s - 2) < 0) ++crossings;
      if (s != 2) last = s;
      EXPECT_NEAR(t->localScale.y - 2, (s - 2) * 0.5f, 1e-4f);  // every axis in step with its punch
      EXPECT_EQ(t->localScale.z, 2);
    }
    EXPECT_GT(high, 2.5f);
    EXPECT_LE(high, 3.0f);
    if (c.dipsBelow) {
      EXPECT_LT(low, 2 - 0.3f * c.elasticity);
      EXPECT_GE(crossings, 5);  // it wobbles, not just swells and shrinks once
    } else {
      EXPECT_GE(low, 2.0f);
    }
    EXPECT_LT(swing[1], 0.6f * swing[0]);  // dying away
    EXPECT_EQ(t->localScale, Vec3(2));
    Destroy(t->gameObject());
  }
}

// The hop height is added on top of a straight line from start to end: two hops over 4 units take
// 2 units each and peak at 1 and 3. With a linear ease the frame number is also the fraction of
// the way.
TEST_F(TweenTest, JumpHopsOverTheLineAndLandsOnTheEnd) {
  Transform* t = Make("Mover");
  DoJump(t, {4, 0, 0}, 2, 2, 1.0f).SetEase(Ease::Linear);
  std::vector<Vec3> path;
  // Index i holds the position after frame i + 1, which is why frame 15 is read from path[14].
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    path.push_back(t->position());
  }
  for (const Vec3& p : path) EXPECT_GE(p.y, 0.0f);
  // Frame 15 is a quarter of the way: top of the first hop. Frame 30 lands it
  // half way along, frame 45 is the top of the second.
  EXPECT_TRUE(Near(path[14], {1, 2, 0}, 1e-2f));
  EXPECT_TRUE(Near(path[29], {2, 0, 0}, 1e-2f));
  EXPECT_TRUE(Near(path[44], {3, 2, 0}, 1e-2f));
  EXPECT_EQ(path.back(), Vec3(4, 0, 0));
}

// ---------------------------------------------------------------- callbacks

TEST_F(TweenTest, CallbacksMayChainTweensOnTheSameTarget) {
  Transform* t = Make("Mover");
  std::vector<std::string> log;
  DoMove(t, {0, 0, 1}, 0.5f).OnComplete([&] {
    log.push_back("first");
    // Takes over from where the first one stopped, and from the next update.
    DoMove(t, {0, 0, 3}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("second"); });
  });
  while (log.empty()) Frames(1);
  EXPECT_EQ(t->position(), Vec3(0, 0, 1));  // the new tween did not run in the walk that made it
  Frames(15);
  // A quarter of a second is half of the second move, and 2 is half way from 1 to 3, so its start
  // was read after the first had landed.
  EXPECT_NEAR(t->position().z, 2.0f, 1e-3f);
  Seconds(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(t->position(), Vec3(0, 0, 3));
}

// Changes the set of tweens from inside a callback, while the manager is still going through it.
// The scale is made first and ends at 0.25 s, with the other two tweens still ahead in the same
// walk.
TEST_F(TweenTest, CallbacksMayKillOrDestroyWhileTheWalkGoesOn) {
  Transform* t = Make("Mover");
  Transform* victim = Make("Victim");
  int victimDone = 0, lateDone = 0, restarted = 0;
  // The first to finish kills a tween still to be walked, destroys another
  // object with a tween of its own, and starts a new one on its own target.
  DoScale(t, 2.0f, 0.25f).OnComplete([&] {
    EXPECT_EQ(KillTweens(t), 1);  // the long move below; this one is already done
    DoMove(t, Vec3(1), 0.25f).OnComplete([&] { ++restarted; });
    Destroy(victim->gameObject());
  });
  DoMove(t, {0, 0, 9}, 1.0f).OnComplete([&] { ++lateDone; });
  DoMove(victim, Vec3(5), 1.0f).OnComplete([&] { ++victimDone; });
  Seconds(1.5);
  EXPECT_EQ(lateDone, 0);
  EXPECT_EQ(victimDone, 0);
  EXPECT_EQ(restarted, 1);
  // The restarted move decides the position; had the killed one gone on, it would have kept
  // writing towards (0,0,9).
  EXPECT_EQ(t->position(), Vec3(1));
  EXPECT_EQ(running(), 0);
}

// The callback runs inside KillTweens and adds a tween on the very target being killed. Only
// tweens that existed at the call may be ended, so the count is 1 and the new one plays on.
TEST_F(TweenTest, CompletingByKillKeepsTweensTheCallbackStarts) {
  Transform* t = Make("Mover");
  Tween next;
  DoMove(t, Vec3(1), 1.0f).OnComplete([&] { next = DoMove(t, Vec3(2), 0.5f); });
  EXPECT_EQ(KillTweens(t, true), 1);
  EXPECT_TRUE(next.IsActive());
  Seconds(0.6);
  EXPECT_EQ(t->position(), Vec3(2));
}

TEST_F(TweenTest, SettersMayKillTheirOwnTween) {
  GameObject* owner = GameObject::Create("Owner");
  float x = 0;
  bool done = false;
  DoValue([&] { return x; },
          [&](float v) {
            x = v;
            // Fires at frame 31, where v is about 0.517. No later write may follow, so x stays
            // under 0.55, and a plain kill leaves OnComplete unrun.
            if (v > 0.5f) KillTweens(owner);
          },
          1.0f, 1.0f)
      .SetTarget(owner)
      .SetEase(Ease::Linear)
      .OnComplete([&] { done = true; });
  Seconds(2);
  EXPECT_GT(x, 0.5f);
  EXPECT_LT(x, 0.55f);
  EXPECT_FALSE(done);
}

// ---------------------------------------------------------------- awaited in a sequence

class TweenAwaitTest : public test::RecorderTest {
 protected:
  // A bare object to move, separate from the Recorder that owns the sequence, so that one can be
  // destroyed while the other lives on.
  Transform* Thing(const char* name) { return GameObject::Create(name)->transform(); }
};

// The handle and the name are taken by value and so live in the coroutine itself, but out is only
// a pointer and must outlive the sequence. The second entry is written only if the await lets the
// sequence continue.
Sequence AwaitThen(Tween t, std::vector<std::string>* out, std::string name) {
  out->push_back(name + " start");
  co_await t;
  out->push_back(name + " resumed");
}

// The awaiting sequence goes on inside the tween walk, right after the
// tween's own callback and before the next tween's: exactly where the next
// step of a callback chain used to run.
TEST_F(TweenAwaitTest, ResumesRightAfterItsCallbackInTheSameWalk) {
  struct Case {
    const char* name;
    std::function<Tween(Transform*)> make;
  };
  const Case cases[] = {
      {"played out", [](Transform* t) { return DoMoveX(t, 1, 0.25f); }},
      {"zero length", [](Transform* t) { return DoMoveX(t, 1, 0); }},
      {"delayed", [](Transform* t) { return DoMoveX(t, 1, 0.1f).SetDelay(0.2f); }},
      {"looped", [](Transform* t) { return DoMoveX(t, 1, 0.05f).SetLoops(3, LoopType::Yoyo); }},
      {"unscaled at time scale 0", [](Transform* t) { return DoMoveX(t, 1, 0.2f).SetUpdate(UpdateMode::Unscaled); }},
  };
  Recorder* owner = Make("o");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The name chooses the clock: a row whose name begins with "unscaled" runs at time scale 0, so
    // renaming it changes the test.
    Time::SetTimeScale(std::string(c.name).find("unscaled") == 0 ? 0.0f : 1.0f);
    std::vector<std::string> out;
    // The two start out different, so the comparison below cannot pass when neither was ever set.
    int64_t callbackFrame = -1, resumeFrame = -2;
    Tween awaited = c.make(Thing("a")).OnComplete([&] {
      out.push_back("a callback");
      callbackFrame = engine->frameCount();
    });
    // Made second, ends in the same walk: its callback runs after a's.
    Tween(c.make(Thing("b"))).OnComplete([&] { out.push_back("b callback"); });
    // Everything is passed as a parameter because coroutine parameters are copied into its frame,
    // whereas a lambda's captures stay in the lambda object.
    auto resume = [](Tween t, std::vector<std::string>* o, int64_t* frame, Engine* e) -> Sequence {
      co_await t;
      o->push_back("a resumed");
      *frame = e->frameCount();
    };
    SequenceHandle h = StartSequence(owner, resume(awaited, &out, &resumeFrame, engine.get()));
    // The sequence has run as far as its await and is suspended; even the zero-length tween must
    // wait for the next walk.
    EXPECT_TRUE(out.empty());
    Seconds(1);
    EXPECT_EQ(out, (std::vector<std::string>{"a callback", "a resumed", "b callback"}));
    EXPECT_EQ(resumeFrame, callbackFrame);
    EXPECT_FALSE(h.running());
  }
  Time::SetTimeScale(1);
}

// No frame runs between the kill and the check, so both sequences must resume within Kill, in the
// order in which they began to wait. At 5 s the tween could not have ended in two frames.
TEST_F(TweenAwaitTest, KillWithCompleteResumesEveryAwaiterInsideTheKill) {
  Recorder* owner = Make("o");
  std::vector<std::string> out;
  Tween t = DoMoveX(Thing("a"), 1, 5);
  StartSequence(owner, AwaitThen(t, &out, "first"));
  StartSequence(owner, AwaitThen(t, &out, "second"));
  Frames(2);
  t.Kill(true);
  EXPECT_EQ(out, (std::vector<std::string>{"first start", "second start", "first resumed", "second resumed"}));
}

// A tween that never reaches its end stops the sequence, as the callback it
// replaces would never have run; nothing is left waiting.
TEST_F(TweenAwaitTest, ATweenThatEndsShortStopsTheSequence) {
  struct Case {
    const char* name;
    std::function<void(Tween&, Transform*)> end;
  };
  const Case cases[] = {
      {"killed", [](Tween& t, Transform*) { t.Kill(); }},
      {"killed by target", [](Tween&, Transform* tr) { KillTweens(tr); }},
      {"target destroyed", [](Tween&, Transform* tr) { Destroy(tr->gameObject()); }},
  };
  Recorder* owner = Make("o");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> out;
    Transform* tr = Thing("a");
    // The target is set explicitly, so the row that kills by target does not depend on the
    // default.
    Tween t = DoMoveX(tr, 1, 0.5f).SetTarget(tr);
    SequenceHandle h = StartSequence(owner, AwaitThen(t, &out, "s"));
    Frames(3);
    c.end(t, tr);
    // Runs past the 0.5 s at which the tween would have ended, to show that no late resume
    // follows.
    Seconds(1);
    EXPECT_EQ(out, (std::vector<std::string>{"s start"}));
    EXPECT_FALSE(h.running());
  }
}

// A handle remembers how its tween ended. Awaiting a completed one carries straight on, while a
// killed or empty one stops the sequence at the await. No frame runs after the sequences are
// started, so all of this happens inside StartSequence.
TEST_F(TweenAwaitTest, ATweenEndedBeforeTheAwaitDecidesAtOnce) {
  Recorder* owner = Make("o");
  Tween completed = DoMoveX(Thing("a"), 1, 0.1f);
  Tween killed = DoMoveX(Thing("b"), 1, 0.1f);
  killed.Kill();
  Seconds(0.5);
  std::vector<std::string> out;
  SequenceHandle a = StartSequence(owner, AwaitThen(completed, &out, "completed"));
  SequenceHandle b = StartSequence(owner, AwaitThen(killed, &out, "killed"));
  SequenceHandle c = StartSequence(owner, AwaitThen(Tween(), &out, "empty"));
  EXPECT_EQ(out, (std::vector<std::string>{"completed start", "completed resumed", "killed start", "empty start"}));
  EXPECT_FALSE(a.running() || b.running() || c.running());
}

// The owner going stops the sequence; the tween plays on, and its end later
// neither resumes the sequence nor touches what it held.
TEST_F(TweenAwaitTest, AnOwnerGoneMidAwaitLeavesTheRestUnrun) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    Recorder* owner = Make("o");
    std::vector<std::string> out;
    bool called = false;
    Tween t = DoMoveX(Thing("a"), 1, 0.5f).OnComplete([&] { called = true; });
    SequenceHandle h = StartSequence(owner, AwaitThen(t, &out, "s"));
    Frames(3);
    if (destroy) Destroy(owner->gameObject());
    else owner->gameObject()->SetActive(false);
    Seconds(1);
    // Reactivating the owner must not revive the sequence; it was stopped for good, not paused.
    if (!destroy) owner->gameObject()->SetActive(true);
    Seconds(0.1);
    EXPECT_TRUE(called);
    EXPECT_EQ(out, (std::vector<std::string>{"s start"}));
    EXPECT_FALSE(h.running());
  }
}

// A nested sequence awaiting a tween hands its end on to the parent, and a
// chain of awaits reads in the order it plays.
Sequence Leg(Transform* t, float x, std::vector<std::string>* out) {
  // The move is made only when this line is reached, so a second leg starts from where the first
  // one ended.
  co_await DoMoveX(t, x, 0.2f);
  // The cast makes the text "1"; to_string on the float would give "1.000000".
  out->push_back("at " + std::to_string(static_cast<int>(x)));
}
Sequence Trip(Transform* t, std::vector<std::string>* out) {
  co_await Leg(t, 1, out);
  co_await Leg(t, 2, out);
  out->push_back("home");
}

TEST_F(TweenAwaitTest, NestedAwaitsRunInOrderAndTheMovesQueueBehindEachOther) {
  Recorder* owner = Make("o");
  Transform* t = Thing("boat");
  std::vector<std::string> out;
  StartSequence(owner, Trip(t, &out));
  // The first leg ends at 0.2 s, so the second is under way but not finished. At 0.6 s both are
  // done, with some frames to spare.
  Seconds(0.3);
  EXPECT_EQ(out, (std::vector<std::string>{"at 1"}));
  Seconds(0.3);
  EXPECT_EQ(out, (std::vector<std::string>{"at 1", "at 2", "home"}));
  EXPECT_FLOAT_EQ(t->position().x, 2);
}

}  // namespace
}  // namespace trawl
