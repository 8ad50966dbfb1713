#include "platform/anim/animator.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fields.h"
#include "platform/render/render_frame.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"
#include "support/vec_match.h"

namespace trawl {
namespace {

::testing::AssertionResult Near(Vec3 got, Vec3 want, float eps = 1e-3f) { return test::Near(got, want, eps); }

// Walk: along x over a second, then up y with an ease-in, held at the end.
// Spin: a looping turn. Bob: a relative rise and fall. Open -> Idle chains.
constexpr const char* kSet = R"({
  "default": "Idle",
  "states": {
    "Idle": { "tracks": [ { "property": "localScale", "keys": [[0, 1]] } ] },
    "Walk": { "tracks": [ { "path": "Body", "property": "localPosition",
                            "keys": [[0, 0, 0, 0], [1, 10, 0, 0], [2, 10, 20, 0, "InQuad"]] } ] },
    "Spin": { "loop": true, "duration": 1,
              "tracks": [ { "path": "Body", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]] },
                          { "property": "localScale", "keys": [[0, 1], [1, 2]] } ] },
    "Grow": { "duration": 1, "tracks": [ { "property": "localScale", "keys": [[0, 1], [1, 2]] } ] },
    "Bob":  { "loop": true, "duration": 2,
              "tracks": [ { "path": "Body", "property": "localPosition", "relative": true,
                            "keys": [[0, 0, 0, 0], [1, 0, 1, 0], [2, 0, 0, 0]] },
                          { "path": "Body", "property": "localScale", "relative": true,
                            "keys": [[0, 1], [1, 2], [2, 1]] } ] },
    "Open": { "duration": 0.5, "next": "Idle",
              "tracks": [ { "property": "localScale", "keys": [[0, 0.5], [0.5, 3]] } ] }
  }
})";

// Each key is a time, then the property's values, then optionally the ease for the stretch leading
// up to that key. A track without a path acts on the animator's own object, and "Panel/Icon" walks
// down to a grandchild.
constexpr const char* kUi = R"({
  "default": "Show",
  "states": {
    "Show": { "duration": 1, "tracks": [
      { "property": "alpha", "keys": [[0, 0], [1, 1]] },
      { "path": "Panel/Icon", "property": "alpha", "keys": [[0, 1], [1, 0.5]] },
      { "path": "Panel", "property": "anchoredPosition", "keys": [[0, 0, -100], [1, 0, 0, "OutQuad"]] } ] }
  }
})";

class AnimatorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    contentDir = test::MakeTempDir("trawl-anim-content");
    // The directory is set and filled before EngineTest::SetUp, so the engine comes up with this
    // content in place.
    options.contentDir = contentDir;
    Write("Animations/Test/Set", kSet);
    Write("Animations/Test/Ui", kUi);
    EngineTest::SetUp();
  }
  void TearDown() override {
    // One test turns the echo off and does not turn it back on. Doing it here also covers a test
    // that stops early at a failed assertion.
    Log::SetEcho(true);
    EngineTest::TearDown();
    // The error code overload keeps a failed removal from throwing out of the teardown. The
    // directory goes only after the engine has been torn down.
    std::error_code ec;
    std::filesystem::remove_all(contentDir, ec);
  }
  // Takes the same path an animator uses as its controller, without the extension. Tests may also
  // call it while the engine runs, as long as the file is written before a rig asks for it.
  void Write(const std::string& path, const std::string& text) {
    auto file = contentDir / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be loaded right after.
    std::ofstream(file) << text;
  }

  // An object with a "Body" child and an animator on the test set, enabled.
  Animator* Rig(const std::string& controller = "Animations/Test/Set") {
    GameObject* go = GameObject::Create("Rig");
    body = GameObject::Create("Body", go->transform())->transform();
    go->SetActive(false);
    auto* a = go->AddComponent<Animator>();
    a->SetController(controller);
    go->SetActive(true);
    return a;
  }
  Transform* body = nullptr;
  std::filesystem::path contentDir;
};

TEST_F(AnimatorTest, KeysInterpolateWithTheirEasesAndHoldTheEnds) {
  Animator* a = Rig();
  a->Play("Walk");
  struct Case {
    float time;
    Vec3 want;
  };
  // Halfway through the first second the linear move gives x = 5. At 1.5 s the ease gives 0.5 x
  // 0.5 = 0.25 of the 20 units, so y = 5.
  const std::vector<Case> cases = {
      {0, {0, 0, 0}},        {0.5f, {5, 0, 0}},  {1, {10, 0, 0}},
      {1.5f, {10, 5, 0}},    // InQuad: a quarter of the way at half time
      {2, {10, 20, 0}},      {3, {10, 20, 0}},   // held after the last key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // Starts the state over for each case. Without this the times passed to Advance would add up.
    a->Play("Walk");
    a->Advance(c.time);
    EXPECT_TRUE(Near(body->localPosition, c.want));
  }
}

TEST_F(AnimatorTest, LoopingStatesWrapWhileOthersClampAndFinish) {
  Animator* a = Rig();
  a->Play("Spin");
  // Wraps to 0.25 s in a one-second loop: the scale is 1 + 0.25, and the turn is 360 x 0.25 = 90
  // degrees, which carries the z axis onto x.
  a->Advance(1.25f);
  EXPECT_TRUE(Near(a->transform()->localScale, Vec3(1.25f)));
  EXPECT_TRUE(Near(Rotate(body->localRotation, {0, 0, 1}), {1, 0, 0}));  // a quarter turn past a full one
  EXPECT_FALSE(a->stateFinished());

  a->Play("Grow");
  a->Advance(0.5f);
  EXPECT_FALSE(a->stateFinished());
  // Brings the total to 1.25 s, past the 1 s duration. The state does not loop, so time stops at 1
  // and the last key's scale of 2 holds.
  a->Advance(0.75f);
  EXPECT_TRUE(Near(a->transform()->localScale, Vec3(2)));
  EXPECT_TRUE(a->stateFinished());
  EXPECT_FLOAT_EQ(a->normalizedTime(), 1);
}

TEST_F(AnimatorTest, APartDestroyedMidClipIsLeftAloneAndTheRestKeepsPlaying) {
  // The animator keeps its targets between frames; one that goes must not
  // be written to again, whoever else went in the same frame.
  Animator* a = Rig();
  a->Play("Spin");
  Frames(2);
  GameObject* other = GameObject::Create("Other");
  Destroy(body->gameObject());
  Destroy(other);
  Frames(1);  // both freed at the end of this frame
  const float before = a->stateTime();
  Frames(6);
  const float played = a->stateTime() - before;
  ASSERT_GT(played, 0);
  EXPECT_TRUE(Near(a->transform()->localScale, Vec3(1 + a->stateTime())));
  // A new part under the same name is not picked up until the clip binds again.
  body = GameObject::Create("Body", a->transform())->transform();
  Frames(1);
  EXPECT_EQ(body->localRotation, Quat(1, 0, 0, 0));
  a->Play("Spin");
  a->Advance(0.25f);
  EXPECT_TRUE(Near(Rotate(body->localRotation, {0, 0, 1}), {1, 0, 0}));
}

TEST_F(AnimatorTest, TracksSharingKeyTimesKeepTheirOwnCurves) {
  // Same key times, different curves, then the same curve again: each track
  // gets its own eased progress.
  Write("Animations/Test/Pair", R"({ "default": "Go", "states": { "Go": { "duration": 1, "tracks": [
      { "path": "Body", "property": "localPosition", "keys": [[0, 0, 0, 0], [1, 10, 0, 0, "InQuad"]] },
      { "path": "Body", "property": "localScale", "keys": [[0, 0], [1, 10, "OutQuad"]] },
      { "property": "localPosition", "keys": [[0, 0, 0, 0], [1, 0, 10, 0, "InQuad"]] } ] } } })");
  Animator* a = Rig("Animations/Test/Pair");
  a->Advance(0.5f);
  EXPECT_TRUE(Near(body->localPosition, {2.5f, 0, 0}));
  EXPECT_TRUE(Near(body->localScale, Vec3(7.5f)));
  EXPECT_TRUE(Near(a->transform()->localPosition, {0, 2.5f, 0}));
}

TEST_F(AnimatorTest, FramesAdvanceByScaledTimeTimesSpeedAndDisabledAnimatorsHold) {
  struct Case {
    const char* name;
    float speed;
    float timeScale;
    bool unscaled;
    bool enabled;
    float wantScale;  // Grow after 0.25 s of real time
  };
  // The scale grows from 1 by 0.25 x speed x time scale: slow motion gives 1 + 0.25 x 0.5 = 1.125.
  // With unscaledTime set, a time scale of 0 makes no difference.
  const std::vector<Case> cases = {
      {"normal", 1, 1, false, true, 1.25f},
      {"double speed", 2, 1, false, true, 1.5f},
      {"slow motion", 1, 0.5f, false, true, 1.125f},
      {"paused game", 1, 0, false, true, 1},
      {"real clock while paused", 1, 0, true, true, 1.25f},
      {"disabled", 1, 1, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Animator* a = Rig();
    a->speed = c.speed;
    a->unscaledTime = c.unscaled;
    a->Play("Grow");
    a->SetEnabled(c.enabled);
    engine->timeScale = c.timeScale;
    Frames(1);  // the first tick comes before any frame tick of a new component
    // Starts Grow from zero again, so that just the 0.25 s below counts and not the frame above.
    // The disabled animator still takes the first pose, scale 1, but does not move on from it.
    a->Play("Grow");
    Seconds(0.25);
    EXPECT_NEAR(a->transform()->localScale.x, c.wantScale, 1e-3f);
    engine->timeScale = 1;
    Destroy(a->gameObject());
    Frames(1);
  }
}

TEST_F(AnimatorTest, EnableStartsTheDefaultStateAndPlaySwitchesAtOnce) {
  Animator* a = Rig();
  EXPECT_EQ(a->state(), "Idle");
  // A value that no state in the set produces, so the 0.5 below must have been written by Play
  // itself.
  a->transform()->localScale = Vec3(7);

  a->Play("Open");
  EXPECT_EQ(a->state(), "Open");
  EXPECT_TRUE(Near(a->transform()->localScale, Vec3(0.5f)));  // the first pose shows before any frame

  // Open lasts 0.5 s, so its next state has taken over by now. The scale is Idle's 1, not the 3
  // that Open ends on.
  Seconds(0.6);
  EXPECT_EQ(a->state(), "Idle");  // Open hands over to its next state
  EXPECT_TRUE(Near(a->transform()->localScale, Vec3(1)));

  Log::Clear();
  // An unknown name leaves the current state running and logs a warning.
  a->Play("Dance");
  EXPECT_EQ(a->state(), "Idle");
  EXPECT_TRUE(Logged("has no state \"Dance\"", LogLevel::Warning));

  // The driver can read and set the state through the field table.
  Node n = MemberOfObject(a, "state");
  ASSERT_TRUE(n);
  // Writing the field switches the state just as Play does.
  n.setter(Json("Grow"));
  EXPECT_EQ(a->state(), "Grow");

  // Re-enabling starts over from the default.
  a->gameObject()->SetActive(false);
  // The state was Grow, so finding Idle afterwards shows that enabling does not resume where it
  // left off.
  a->gameObject()->SetActive(true);
  EXPECT_EQ(a->state(), "Idle");
}

// A controller swapped while running starts the new set over at its
// default, whether code or a script's set changes it; set again to the path
// it already has, nothing starts over.
TEST_F(AnimatorTest, ASwappedControllerStartsOverAtTheNewSetsDefault) {
  Write("Animations/Test/Rise", R"({ "default": "Rise", "states": { "Rise": { "duration": 1,
        "tracks": [ { "property": "localScale", "keys": [[0, 4], [1, 5]] } ] } } })");
  struct Way {
    const char* name;
    std::function<void(Animator*, const std::string&)> set;
  };
  const std::vector<Way> ways = {
      {"in code", [](Animator* a, const std::string& path) { a->SetController(path); }},
      // As a script's set does it: the value into the field, then its setter.
      {"by a script",
       [](Animator* a, const std::string& path) {
         Node n = MemberOfObject(a, "controller");
         ASSERT_TRUE(n && n.setter);
         std::vector<std::string> errors;
         LoadContext ctx("<set>", &errors);
         n.ops->load(n.ptr, Json(path), ctx, "");
         n.setter(Json(path));
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Animator* a = Rig();
    a->Play("Grow");
    Seconds(0.5);
    const float before = a->stateTime();
    ASSERT_GT(before, 0.4f);

    way.set(a, "Animations/Test/Set");
    Frames(1);
    EXPECT_EQ(a->state(), "Grow");
    EXPECT_GT(a->stateTime(), before);

    way.set(a, "Animations/Test/Rise");
    EXPECT_EQ(a->controller(), "Animations/Test/Rise");
    Frames(1);
    EXPECT_EQ(a->state(), "Rise");
    EXPECT_FLOAT_EQ(a->stateTime(), 0);
    EXPECT_TRUE(Near(a->transform()->localScale, Vec3(4)));
    Destroy(a->gameObject());
    Frames(1);
  }
}

TEST_F(AnimatorTest, RelativeTracksMoveAroundTheRestPoseWithoutDrifting) {
  Animator* a = Rig();
  // Set before Bob first plays, so this becomes the rest pose that its relative keys build on. At
  // 1 s the position adds up, 4 + 1 = 5, while the scale multiplies, 2 x 2 = 4.
  body->localPosition = {3, 4, 5};
  body->localScale = Vec3(2);
  a->Play("Bob");
  a->Advance(1);
  EXPECT_TRUE(Near(body->localPosition, {3, 5, 5}));
  EXPECT_TRUE(Near(body->localScale, Vec3(4)));  // relative scale multiplies
  // The body is at y = 5 here. Taking that as a new rest pose would put it at 6 after the next
  // second.
  a->Play("Bob");  // replaying from the middle of a bob still measures from the rest pose
  a->Advance(1);
  EXPECT_TRUE(Near(body->localPosition, {3, 5, 5}));
  a->Advance(1);
  EXPECT_TRUE(Near(body->localPosition, {3, 4, 5}));
}

// Turns about each axis alone (relative, so the rest's other axes stay in
// the pose), one about two axes, and an absolute one held off its fixed axes.
constexpr const char* kTurns = R"({
  "states": {
    "X":  { "loop": true, "duration": 1, "tracks": [ { "path": "Body", "property": "localEulerAngles", "relative": true,
            "keys": [[0, 0, 0, 0], [0.3, 40, 0, 0, "OutSine"], [0.3, -10, 0, 0], [1, 0, 0, 0, "InOutSine"]] } ] },
    "Y":  { "loop": true, "duration": 1, "tracks": [ { "path": "Body", "property": "localEulerAngles", "relative": true,
            "keys": [[0, 0, 0, 0], [0.25, 0, 28, 0, "OutSine"], [0.75, 0, -28, 0, "InOutSine"], [1, 0, 360, 0]] } ] },
    "Z":  { "loop": true, "duration": 1, "tracks": [ { "path": "Body", "property": "localEulerAngles", "relative": true,
            "keys": [[0, 0, 0, 5], [0.5, 0, 0, 95, "OutBack"], [1, 0, 0, 5]] } ] },
    "XY": { "loop": true, "duration": 1, "tracks": [ { "path": "Body", "property": "localEulerAngles", "relative": true,
            "keys": [[0, 0, 0, 0], [0.5, 30, 60, 0], [1, 0, 0, 0]] } ] },
    "Abs": { "loop": true, "duration": 1, "tracks": [ { "path": "Body", "property": "localEulerAngles",
            "keys": [[0, 20, 0, -30], [0.5, 20, 90, -30, "InQuad"], [1, 20, 0, -30]] } ] }
  }
})";

// Times that step forward, stand still, wrap and jump back.
const std::vector<float> kClock = {0, 0.1f, 0.25f, 0.3f, 0.3f, 0.45f, 0.75f, 0.99f, 1.2f, 0.05f, 0.6f, 0.3f, 1};

TEST_F(AnimatorTest, TurnsPoseAsTheirAnglesWouldOverAWholeClip) {
  Write("Animations/Test/Turns", kTurns);
  Animator* a = Rig("Animations/Test/Turns");
  auto set = engine->Service<AnimationLibrary>().Load("Animations/Test/Turns");
  ASSERT_NE(set, nullptr);
  const Vec3 restAngles{12, -50, 33};
  for (const char* name : {"X", "Y", "Z", "XY", "Abs"}) {
    SCOPED_TRACE(name);
    const AnimTrack& track = set->Find(name)->tracks[0];
    body->localRotation = Euler(restAngles);
    const Vec3 rest = track.relative ? body->localEulerAngles() : Vec3(0);
    a->Play(name);
    for (float step : kClock) {  // as frame steps: forward, and over the loop's end
      a->Advance(step);
      const float t = a->stateTime();
      SCOPED_TRACE(t);
      const Quat want = Euler(rest + track.Sample(t));
      const Quat got = body->localRotation;
      EXPECT_GT(std::abs(glm::dot(got, want)), 1 - 1e-6f) << "got " << got.w << " " << got.x << " " << got.y << " "
                                                          << got.z << " want " << want.w << " " << want.x << " "
                                                          << want.y << " " << want.z;
    }
  }
}

TEST(AnimTrackSample, AKeptCursorFindsTheSamePairAsASearch) {
  AnimTrack track;
  track.property = AnimProperty::LocalPosition;
  // Two keys at one time make a jump; eases shape each stretch.
  track.keys = {{0, {0, 0, 0}, Ease::Linear},   {0.2f, {1, 2, 3}, Ease::OutSine},
                {0.5f, {4, 0, -1}, Ease::InOutSine}, {0.5f, {-2, 1, 0}, Ease::Linear},
                {0.9f, {3, 3, 3}, Ease::OutBack},  {1, {0, 0, 0}, Ease::InQuad}};
  size_t cursor = 0;
  std::vector<float> clock = kClock;
  for (float t : {-0.5f, 0.5f, 0.49f, 0.9f, 0.95f, 2.0f, 0.2f}) clock.push_back(t);
  for (float t : clock) {
    SCOPED_TRACE(t);
    EXPECT_EQ(track.Sample(t, cursor), track.Sample(t));
  }
}

// A looping track worked out ahead follows the exact curve everywhere,
// keeps a jump's two sides apart, and is left unbaked when a key falls
// between grid points.
TEST(AnimTrackGrid, FollowsTheCurveAndKeepsJumpsOrStaysUnbaked) {
  struct Case {
    const char* name;
    float duration;
    std::vector<AnimKey> keys;
    bool baked;
  };
  const std::vector<Case> cases = {
      // A fish's tail: a whole sine swing in three eased stretches.
      {"swing", 0.6f, {{0, {0, 0, 0}, Ease::Linear}, {0.15f, {0, 28, 0}, Ease::OutSine},
                       {0.45f, {0, -28, 0}, Ease::InOutSine}, {0.6f, {0, 0, 0}, Ease::InSine}}, true},
      // Overshooting curves and a jump in the middle.
      {"jump", 1, {{0, {0, 0, 0}, Ease::Linear}, {0.5f, {4, 0, -1}, Ease::OutBack},
                   {0.5f, {-2, 1, 0}, Ease::Linear}, {1, {3, 3, 3}, Ease::InQuad}}, true},
      // Held before its first key and after its last.
      {"held", 2, {{0.5f, {1, 1, 1}, Ease::Linear}, {1.5f, {2, 0, 5}, Ease::InOutSine}}, true},
      // 0.1234 s is no multiple of 1/240 s.
      {"off grid", 1, {{0, {0, 0, 0}, Ease::Linear}, {0.1234f, {1, 0, 0}, Ease::Linear}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AnimTrack track;
    track.property = AnimProperty::LocalPosition;
    track.keys = c.keys;
    track.BakeGrid(c.duration);
    ASSERT_EQ(!track.grid.empty(), c.baked);
    if (!c.baked) continue;
    for (int i = 0; i <= 997; ++i) {
      const float t = c.duration * static_cast<float>(i) / 997;
      SCOPED_TRACE(t);
      // A hundredth of a degree on the 28-degree swing, less elsewhere.
      EXPECT_TRUE(Near(track.SampleGrid(t), track.Sample(t), 1e-2f));
    }
  }
  AnimTrack jump;
  jump.property = AnimProperty::LocalPosition;
  jump.keys = cases[1].keys;
  jump.BakeGrid(1);
  EXPECT_TRUE(Near(jump.SampleGrid(0.499f), jump.Sample(0.499f), 2e-3f));  // still rising to (4, 0, -1)
  EXPECT_TRUE(Near(jump.SampleGrid(0.501f), jump.Sample(0.501f), 2e-3f));  // already past (-2, 1, 0)
}

TEST(AnimTrackGrid, OneAxisTurnsAreTheTurnsOfTheirAngles) {
  AnimTrack track;
  track.property = AnimProperty::LocalEulerAngles;
  track.turnAxis = 2;
  track.keys = {{0, {0, 0, -170}, Ease::Linear}, {0.3f, {0, 0, 40}, Ease::OutQuad}, {1, {0, 0, 190}, Ease::InOutSine}};
  track.BakeGrid(1);
  ASSERT_FALSE(track.turnGrid.empty());
  for (int i = 0; i <= 499; ++i) {
    const float t = static_cast<float>(i) / 499;
    SCOPED_TRACE(t);
    const Quat want = glm::angleAxis(glm::radians(track.Sample(t).z), kVecForward);
    EXPECT_GT(std::abs(glm::dot(track.SampleTurnGrid(t), want)), 1 - 1e-6f);
  }
}

// An animator that poses only for the picture leaves its parts alone through
// any number of undrawn frames, then shows exactly the moment its clock
// reached when a frame is gathered; one destroyed while waiting is skipped.
TEST_F(AnimatorTest, PosesWhenDrawnShowTheClocksMomentAtTheGatherOnly) {
  Animator* eager = Rig();
  Transform* eagerBody = body;
  Animator* lazy = Rig();
  Transform* lazyBody = body;
  lazy->poseWhenDrawn = true;
  Animator* gone = Rig();
  gone->poseWhenDrawn = true;
  for (Animator* a : {eager, lazy, gone}) {
    a->Play("Bob");
    a->speed = 0.7f;
  }
  const Vec3 rest = lazyBody->localPosition;
  Frames(37);
  EXPECT_GT(eager->stateTime(), 0);
  EXPECT_FLOAT_EQ(lazy->stateTime(), eager->stateTime());
  EXPECT_TRUE(Near(lazyBody->localPosition, rest));  // undrawn: not posed, not even at Play
  EXPECT_FALSE(Near(eagerBody->localPosition, rest));
  Destroy(gone->gameObject());
  Frames(1);
  BuildRenderFrame(*engine);
  EXPECT_TRUE(Near(lazyBody->localPosition, eagerBody->localPosition, 1e-6f));
  EXPECT_TRUE(Near(lazyBody->localScale, eagerBody->localScale, 1e-6f));
  // Drawn every frame it keeps in step.
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    BuildRenderFrame(*engine);
    EXPECT_TRUE(Near(lazyBody->localPosition, eagerBody->localPosition, 1e-6f));
  }
}

// A headless run never draws, so nothing poses the waiting list: fish that
// come and go for hours must not leave their entries behind.
TEST_F(AnimatorTest, AnUndrawnRunForgetsThePoseWaitersItDestroyed) {
  auto& anims = engine->Service<AnimationLibrary>();
  Animator* kept = Rig();
  Transform* keptBody = body;
  const Vec3 rest = keptBody->localPosition;
  kept->poseWhenDrawn = true;
  kept->Play("Bob");
  for (int wave = 0; wave < 40; ++wave) {
    std::vector<Animator*> shoal;
    for (int i = 0; i < 50; ++i) {
      shoal.push_back(Rig());
      shoal.back()->poseWhenDrawn = true;
      shoal.back()->Play("Bob");
    }
    Frames(1);
    for (Animator* a : shoal) Destroy(a->gameObject());
    Frames(1);
  }
  EXPECT_LE(anims.deferredListed(), 512u);  // 2 001 were listed in all
  EXPECT_TRUE(Near(keptBody->localPosition, rest));
  BuildRenderFrame(*engine);  // the one still alive is still posed when drawn
  EXPECT_FALSE(Near(keptBody->localPosition, rest));
}

TEST_F(AnimatorTest, AlphaGoesToTheCanvasGroupOrTheGraphicAndRectsMoveByAnchor) {
  GameObject* dialog = GameObject::Create("Dialog", nullptr, true);
  auto* group = dialog->AddComponent<CanvasGroup>();
  GameObject* panel = GameObject::Create("Panel", dialog->transform(), true);
  auto* icon = GameObject::Create("Icon", panel->transform(), true)->AddComponent<Image>();
  icon->color = {1, 0, 0, 1};
  dialog->SetActive(false);
  auto* a = dialog->AddComponent<Animator>();
  a->SetController("Animations/Test/Ui");
  dialog->SetActive(true);

  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FLOAT_EQ(icon->color.a, 1);
  auto* panelRect = static_cast<RectTransform*>(panel->transform());
  EXPECT_EQ(panelRect->anchoredPosition, glm::vec2(0, -100));
  a->Advance(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_FLOAT_EQ(icon->color.a, 0.75f);
  EXPECT_FLOAT_EQ(icon->color.r, 1);  // only the alpha changes
  EXPECT_NEAR(panelRect->anchoredPosition.y, -25, 1e-3f);  // OutQuad: three quarters there
}

TEST_F(AnimatorTest, BrokenSetsAreReportedByFileAndPointerAndNothingPlays) {
  struct Case {
    const char* name;
    const char* text;
    const char* where;  // what the problem must name after the file
  };
  // Each expected text follows the file name with a JSON pointer to the culprit. In
  // /tracks/0/keys/1/0 that is the time of the second key of the first track, and index 2 of an
  // alpha key is its ease.
  const std::vector<Case> cases = {
      {"not json", "{\"states\": {", ": /states: not valid JSON"},
      {"not an object", "[1, 2]", ": /: expected an animation set object"},
      {"no states", R"({"default": "Open"})", ": /states: "},
      {"unknown property", R"({"states": {"Open": {"tracks": [{"property": "colour", "keys": [[0, 1]]}]}}})",
       ": /states/Open/tracks/0/property: unknown property \"colour\""},
      {"wrong value count", R"({"states": {"Open": {"tracks": [{"property": "anchoredPosition", "keys": [[0, 1, 2], [1, 3]]}]}}})",
       ": /states/Open/tracks/0/keys/1: anchoredPosition keys take 2 values"},
      {"time goes back", R"({"states": {"Open": {"tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.25, 0]]}]}}})",
       ": /states/Open/tracks/0/keys/1/0: key times must not go backwards"},
      {"unknown ease", R"({"states": {"Open": {"tracks": [{"property": "alpha", "keys": [[0, 1], [1, 0, "Wobbly"]]}]}}})",
       ": /states/Open/tracks/0/keys/1/2: unknown easing curve \"Wobbly\""},
      {"value not a number", R"({"states": {"Open": {"tracks": [{"property": "alpha", "keys": [[0, true]]}]}}})",
       ": /states/Open/tracks/0/keys/0/1: expected a number"},
      {"unknown default", R"({"default": "Opn", "states": {"Open": {}}})", ": /default: no state named \"Opn\""},
      {"unknown next", R"({"states": {"Open": {"next": "Idel"}}})", ": /states/Open/next: no state named \"Idel\""},
      {"misspelt member", R"({"states": {"Open": {"duraton": 1}}})", ": /states/Open/duraton: unknown member"},
      {"loop of no length", R"({"states": {"Open": {"loop": true, "duration": 0}}})",
       ": /states/Open/duration: a looping state needs a duration above 0"},
      {"key past the end", R"({"states": {"Open": {"duration": 0.5, "tracks": [{"property": "alpha", "keys": [[0, 1], [1, 0]]}]}}})",
       ": /states/Open/tracks/0/keys: a key at 1.0"},
      {"negative duration", R"({"states": {"Open": {"duration": -1}}})", ": /states/Open/duration: expected a duration"},
      {"too deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
       ": /0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0: not valid JSON: objects and arrays nest deeper "
       "than 32 levels"},
  };
  Log::SetEcho(false);  // the problems are the point here; keep them off the console
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a path of its own, because a path's problem is reported only once.
    std::string path = "Animations/Bad/Case" + std::to_string(i++);
    Write(path, c.text);
    Log::Clear();
    Animator* a = Rig(path);
    a->transform()->localScale = Vec3(1);
    a->Play("Open");
    Seconds(0.1);
    // Many of these sets do contain a state named Open, yet it does not play: a single problem
    // rejects the whole set.
    EXPECT_EQ(a->state(), "");
    EXPECT_TRUE(Near(a->transform()->localScale, Vec3(1)));
    std::string file = (contentDir / (path + ".json")).string();
    EXPECT_TRUE(Logged(file + c.where, LogLevel::Error)) << "want \"" << file << c.where << "\"";
    Destroy(a->gameObject());
    Frames(1);
  }

  Log::Clear();
  Animator* missing = Rig("Animations/Nowhere");
  missing->Play("Open");
  EXPECT_TRUE(Logged("no animation set \"Animations/Nowhere\"", LogLevel::Error));
  EXPECT_TRUE(Logged("Rig:Animator: cannot play \"Open\"", LogLevel::Warning));

  // Reported once, however often it is asked for.
  size_t problems = engine->Service<AnimationLibrary>().problems().size();
  // Another animator asks for the same missing set, and the library's list of problems does not
  // grow.
  Rig("Animations/Nowhere")->Play("Open");
  EXPECT_EQ(engine->Service<AnimationLibrary>().problems().size(), problems);
}

TEST(ShippedAnimations, EverySetLoadsCleanAndHasTheStatesScreensPlay) {
  AnimationLibrary lib(TRAWL_SOURCE_CONTENT);
  // Compared with an empty list instead of just testing for emptiness, so a failure prints the
  // problems themselves.
  EXPECT_EQ(lib.CheckAll(), std::vector<std::string>{});
  struct Want {
    const char* path;
    std::vector<std::string> states;
    const char* defaultState;
  };
  const std::vector<Want> wants = {
      {"Animations/UI/Dialog", {"Open", "Close", "Idle"}, "Open"},
      {"Animations/UI/Loading", {"Idle", "Close"}, "Idle"},
      {"Animations/UI/Pulse", {"Pulse", "Idle"}, "Idle"},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.path);
    auto set = lib.Load(w.path);
    // Guards the dereference below. A failure here ends the whole test, so the sets after it go
    // unchecked.
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->defaultState, w.defaultState);
    for (auto& s : w.states) EXPECT_NE(set->Find(s), nullptr) << s;
  }
  // Dialogs open and close within the quarter second the UI motion allows.
  auto dialog = lib.Load("Animations/UI/Dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_NEAR(dialog->Find("Open")->duration, 0.25f, 1e-4f);
  EXPECT_NEAR(dialog->Find("Close")->duration, 0.25f, 1e-4f);
}

// The shipped dialog clip on a dialog as screens build it: a CanvasGroup on
// the root fading the backdrop and panel, and the panel popping.
class ShippedDialogTest : public test::EngineTest {};

TEST_F(ShippedDialogTest, OpensWithAPopAndClosesToNothing) {
  GameObject* dialog = GameObject::Create("Dialog", nullptr, true);
  auto* group = dialog->AddComponent<CanvasGroup>();
  Transform* panel = GameObject::Create("Panel", dialog->transform(), true)->transform();
  dialog->SetActive(false);
  auto* a = dialog->AddComponent<Animator>();
  a->SetController("Animations/UI/Dialog");
  dialog->SetActive(true);

  EXPECT_EQ(a->state(), "Open");
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_NEAR(panel->localScale.x, 0.85f, 1e-4f);
  float peak = 0;
  for (int i = 0; i < 18; ++i) {
    Frames(1);
    peak = std::max(peak, panel->localScale.x);
  }
  EXPECT_GT(peak, 1.02f);  // overshoots a little before settling
  EXPECT_EQ(a->state(), "Idle");
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(Near(panel->localScale, Vec3(1)));

  a->Play("Close");
  Seconds(0.3);
  EXPECT_TRUE(a->stateFinished());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_TRUE(Near(panel->localScale, Vec3(0.9f)));
}

}  // namespace
}  // namespace trawl
