// Keeping what stands still of the 3D picture: which draws are kept, when
// the kept picture is drawn again, and that a frame started from it looks
// the same as one drawn whole.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/render_fixture.h"
#include "backend/still_scene.h"
#include "support/param_name.h"

namespace trawl::backend::testing {
namespace {

using Plan = StillScene::Plan;

glm::mat4 At(glm::vec3 p, glm::vec3 s = glm::vec3(1)) { return glm::scale(glm::translate(glm::mat4(1), p), s); }

// A shore of boxes, water under it, a see-through pane, a puff of particles
// and a box that the cases move: what a menu over a stage is made of.
CameraView Menu() {
  CameraView c;
  c.position = {0, 3, -6};
  c.rotation = glm::quat(glm::radians(glm::vec3(25, 0, 0)));
  c.draws.push_back({"prim:plane", At({0, 0, 8}, {20, 1, 30}), Color::FromHex(0xFFFFFF), MaterialKind::Water});
  for (int i = 0; i < 6; ++i) {
    const float x = static_cast<float>(i) - 2.5f;
    c.draws.push_back({"prim:box", At({x * 1.4f, 0.6f, 4 + static_cast<float>(i % 3)}, glm::vec3(0.9f)),
                       Color::FromHex(0xC8A060 + 0x101010 * static_cast<uint32_t>(i % 2)), MaterialKind::Lit});
  }
  c.draws.push_back({"prim:sphere", At({0.5f, 1.2f, 3}, glm::vec3(1.2f)), Color::FromHex(0x80D0FF, 0.5f),
                     MaterialKind::Transparent});
  c.draws.push_back({"prim:cylinder", At({-1, 1, 2}, glm::vec3(0.5f)), Color::FromHex(0xE04030), MaterialKind::Lit});
  c.particles.push_back({"", ParticleBlend::Alpha, {{{0.3f, 1.8f, 2.5f}, 0.6f, 0, Color::FromHex(0xFFFFFF, 0.8f)}}});
  return c;
}
constexpr size_t kMover = 8;  // the cylinder

Lighting Sunny(float time = 0) {
  Lighting l;
  l.time = time;
  return l;
}

// Feeds the same camera until the still part has settled and been kept.
Plan Settle(StillScene& still, const CameraView& cam, const Lighting& light = Sunny()) {
  Plan plan = Plan::DrawAll;
  for (int f = 0; f <= StillScene::kSettleFrames + 1; ++f) plan = still.Next(cam, light, {540, 960}, 0);
  return plan;
}

bool Holds(const CameraView& view, const MeshDraw& d) {
  for (const MeshDraw& x : view.draws)
    if (x == d) return true;
  return false;
}

TEST(StillScene, KeepsOnlyOpaqueMeshesOnceTheyHaveSettled) {
  StillScene still;
  const CameraView cam = Menu();
  for (int f = 0; f < StillScene::kSettleFrames; ++f)
    EXPECT_EQ(still.Next(cam, Sunny(), {540, 960}, 0), Plan::DrawAll) << "frame " << f;
  EXPECT_EQ(still.Next(cam, Sunny(), {540, 960}, 0), Plan::Rebuild);
  EXPECT_EQ(still.Next(cam, Sunny(), {540, 960}, 0), Plan::Reuse);
  // The kept picture and what goes over it share every draw between them, once.
  EXPECT_EQ(still.Kept().draws.size(), 7u);
  EXPECT_EQ(still.Rest().draws.size(), 2u);
  EXPECT_TRUE(Holds(still.Rest(), cam.draws[0])) << "water";
  EXPECT_TRUE(Holds(still.Rest(), cam.draws[7])) << "see-through";
  EXPECT_TRUE(still.Kept().particles.empty());
  EXPECT_EQ(still.Rest().particles, cam.particles);
  EXPECT_EQ(still.Rest().position, cam.position);
}

TEST(StillScene, TheClockAloneKeepsThePicture) {
  StillScene still;
  Settle(still, Menu(), Sunny(1));
  // The waves move with the clock, but the water is drawn each frame anyway.
  EXPECT_EQ(still.Next(Menu(), Sunny(1.5f), {540, 960}, 0), Plan::Reuse);
}

TEST(StillScene, AMoverIsLeftOutAndTheRestStaysKept) {
  StillScene still;
  CameraView cam = Menu();
  ASSERT_EQ(Settle(still, cam), Plan::Reuse);
  cam.draws[kMover].model = At({-1, 1.1f, 2}, glm::vec3(0.5f));
  EXPECT_EQ(still.Next(cam, Sunny(), {540, 960}, 0), Plan::Rebuild);
  EXPECT_FALSE(Holds(still.Kept(), cam.draws[kMover]));
  EXPECT_TRUE(Holds(still.Rest(), cam.draws[kMover]));
  // It keeps moving: the picture without it holds.
  for (int f = 2; f < 6; ++f) {
    cam.draws[kMover].model = At({-1, 1.0f + 0.1f * static_cast<float>(f), 2}, glm::vec3(0.5f));
    EXPECT_EQ(still.Next(cam, Sunny(), {540, 960}, 0), Plan::Reuse) << "frame " << f;
    EXPECT_TRUE(Holds(still.Rest(), cam.draws[kMover]));
  }
}

struct Change {
  const char* what;
  std::function<void(CameraView&, Lighting&, glm::ivec2&, int&)> apply;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class StillSceneChange : public ::testing::TestWithParam<Change> {};

// Any of these makes the kept picture wrong: the frame it happens in must not use it.
TEST_P(StillSceneChange, IsNotDrawnFromTheKeptPicture) {
  StillScene still;
  ASSERT_EQ(Settle(still, Menu()), Plan::Reuse);
  CameraView cam = Menu();
  Lighting light = Sunny();
  glm::ivec2 size{540, 960};
  int samples = 0;
  GetParam().apply(cam, light, size, samples);
  EXPECT_NE(still.Next(cam, light, size, samples), Plan::Reuse);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StillSceneChange,
    ::testing::Values(
        Change{"camera moved", [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.position.x += 0.01f; }},
        Change{"camera turned",
               [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.rotation = glm::quat(glm::radians(glm::vec3(26, 0, 0))); }},
        Change{"field of view", [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.fieldOfView = 50; }},
        Change{"sky colour", [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.clearColor = Color::FromHex(0x102030); }},
        Change{"a box moved", [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.draws[2].model[3].y += 0.01f; }},
        Change{"a box recoloured", [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.draws[3].color.r = 0; }},
        Change{"a box became another mesh", [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.draws[4].mesh = "prim:sphere"; }},
        Change{"a box appeared",
               [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.draws.push_back(c.draws[1]); }},
        Change{"a box went", [](CameraView& c, Lighting&, glm::ivec2&, int&) { c.draws.pop_back(); }},
        Change{"the sun turned", [](CameraView&, Lighting& l, glm::ivec2&, int&) { l.direction = {0, -1, 0}; }},
        Change{"the fog came in", [](CameraView&, Lighting& l, glm::ivec2&, int&) { l.fogStart = 1; }},
        Change{"the view was resized", [](CameraView&, Lighting&, glm::ivec2& s, int&) { s = {270, 480}; }},
        Change{"anti-aliasing changed", [](CameraView&, Lighting&, glm::ivec2&, int& n) { n = 4; }}),
    [](const auto& info) { return test::ParamName(info.param.what); });

// The pictures: a frame drawn from the kept picture against the same frame
// drawn whole, on the suite's anti-aliased window and at a lower render scale.
class StillScenePicture : public ScaledRenderTest {
 protected:
  static RenderFrame Frame(const CameraView& cam, float time) {
    RenderFrame f;
    f.lighting = Sunny(time);
    f.cameras.push_back(cam);
    f.canvasSize = CanvasFor({540, 960});
    return f;
  }

  // The frame as it looks drawn whole: after one from elsewhere nothing can be kept.
  static Image Fresh(const CameraView& cam, float time) {
    CameraView away = cam;
    away.position.y += 5;
    Draw(Frame(away, time));
    Image image = Draw(Frame(cam, time));
    EXPECT_FALSE(window->LastReusedStillScene());
    return image;
  }

  // Settles `cam` with the clock running, as the menu does.
  static void SettleOn(const CameraView& cam) {
    for (int f = 0; f <= StillScene::kSettleFrames + 1; ++f) Draw(Frame(cam, 0.1f * static_cast<float>(f)));
  }
};

TEST_P(StillScenePicture, FromTheKeptPictureLooksAsDrawnWhole) {
  const CameraView cam = Menu();
  SettleOn(cam);
  Image kept = Draw(Frame(cam, 3));
  ASSERT_TRUE(window->LastReusedStillScene());
  Image whole = Fresh(cam, 3);
  EXPECT_LT(DifferingShare(kept, whole, 3), 0.001);
  // The waves still ran on between the two frames.
  SettleOn(cam);
  EXPECT_GT(DifferingShare(Draw(Frame(cam, 4)), kept, 3), 0.05);
  EXPECT_TRUE(window->LastReusedStillScene());
}

TEST_P(StillScenePicture, AChangeIsDrawnTheNextFrame) {
  struct Case {
    const char* what;
    std::function<void(CameraView&)> change;
  };
  const Case cases[] = {
      {"a kept box moved", [](CameraView& c) { c.draws[3].model = At({0.2f, 2.2f, 3}, glm::vec3(0.9f)); }},
      {"a kept box recoloured", [](CameraView& c) { c.draws[2].color = Color::FromHex(0x2040F0); }},
      {"the camera moved", [](CameraView& c) { c.position += glm::vec3(0.6f, 0.3f, 0); }},
      {"a box appeared", [](CameraView& c) { c.draws.push_back({"prim:box", At({1, 2, 3}), Color::FromHex(0x30F040)}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CameraView before = Menu();
    SettleOn(before);
    Image old = Draw(Frame(before, 2));
    ASSERT_TRUE(window->LastReusedStillScene());
    CameraView after = before;
    c.change(after);
    Image next = Draw(Frame(after, 2));
    EXPECT_GT(DifferingShare(next, old, 3), 0.002);
    EXPECT_LT(DifferingShare(next, Fresh(after, 2), 3), 0.001);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, StillScenePicture, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "FullScale" : "HalfScale"; });

}  // namespace
}  // namespace trawl::backend::testing
