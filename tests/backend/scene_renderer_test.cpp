// Pictures the 3D renderer draws, checked against a reference and by
// measuring where known things land.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "backend/demo_scene.h"
#include "backend/log.h"
#include "backend/render_fixture.h"
#include "backend/scene_renderer.h"
#include "backend/ui_frames.h"
#include "support/param_name.h"

namespace trawl::backend::testing {
namespace {

using SceneRender = RenderTest;

// The matrix is translation times scale, so the mesh is scaled about its own origin first and `p`
// stays in world units: a unit box at z 10 scaled by 2 spans z 9 to 11.
glm::mat4 At(glm::vec3 p, glm::vec3 s = glm::vec3(1)) { return glm::scale(glm::translate(glm::mat4(1), p), s); }

// Lighting that leaves colours as they are: white ambient, no sun, fog far away.
Lighting Flat() {
  Lighting l;
  l.ambient = Color{1, 1, 1, 1};
  l.color = Color{0, 0, 0, 1};
  // The farthest thing drawn with this lighting unchanged stands at z 300, so fog starting at 5000
  // leaves its colour alone.
  l.fogStart = 5000;
  l.fogEnd = 6000;
  return l;
}

// The canvas is laid out for a 540x960 view. A test that resizes the window has to replace
// `canvasSize` afterwards, as the water reference test does.
RenderFrame OneCamera(const CameraView& cam, Lighting lighting = Flat()) {
  RenderFrame f;
  f.lighting = lighting;
  f.cameras.push_back(cam);
  f.canvasSize = CanvasFor({540, 960});
  return f;
}

// Both corners are inclusive, so a width is `hi.x - lo.x + 1`. They start inverted so that the
// first matching pixel replaces both. With no match `count` is 0, the centre stays (0, 0) and the
// corners mean nothing, so callers check the count first.
struct Blob {
  int count = 0;
  glm::vec2 centre{0};
  glm::ivec2 lo{1 << 30}, hi{-1};
};

// Compares the three colour channels of every pixel separately and ignores alpha. Matching pixels
// need not touch: two objects of one colour become a single blob with its centre between them, so
// a scene should give each thing it measures its own colour.
Blob Find(const Image& im, uint32_t rgb, int tolerance = 6) {
  Blob b;
  // Summed in doubles: a full 540x960 picture has 518,400 pixels and its x values alone add up to
  // about 140 million, past the 16.7 million up to which a float holds every whole number.
  glm::dvec2 sum(0);
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, bl = rgb & 0xFF;
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      const uint8_t* p = im.Pixel(x, y);
      if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - bl) <= tolerance) {
        ++b.count;
        sum += glm::dvec2(x, y);
        b.lo = glm::min(b.lo, glm::ivec2(x, y));
        b.hi = glm::max(b.hi, glm::ivec2(x, y));
      }
    }
  }
  if (b.count) b.centre = glm::vec2(sum / static_cast<double>(b.count));
  return b;
}

// Widens the bytes to int so that differences between channels can go negative in the checks.
// Alpha is dropped.
glm::ivec3 At(const Image& im, int x, int y) {
  const uint8_t* p = im.Pixel(x, y);
  return {p[0], p[1], p[2]};
}

TEST_F(SceneRender, DemoSceneMatchesItsReference) {
  RenderFrame frame = MakeDemoScene();
  // The canvas has to suit the view the window really has, since the scene's UI is placed in
  // canvas units.
  frame.canvasSize = CanvasFor(window->ScreenSize());
  Image image = Draw(frame);
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  ExpectMatchesReference(image, "demo_scene");
}

TEST_F(SceneRender, LeftHandedWorldShowsRightUpAndForwardTheRightWay) {
  CameraView cam;
  cam.clearColor = Color::FromHex(0x000000);
  // Boxes are unlit so that each keeps its exact colour and `Find` can tell them apart.
  auto box = [&](glm::vec3 p, uint32_t rgb) { cam.draws.push_back({"prim:box", At(p), Color::FromHex(rgb), MaterialKind::Unlit}); };
  box({3, 0, 10}, 0xFF0000);   // right
  box({0, 3, 10}, 0x00FF00);   // up
  box({-3, 0, 10}, 0x0000FF);  // left
  box({0, 0, -10}, 0xFFFF00);  // behind the camera
  Image im = Draw(OneCamera(cam));
  Blob right = Find(im, 0xFF0000), up = Find(im, 0x00FF00), left = Find(im, 0x0000FF);
  // These must stop the test on failure: an absent blob reports its centre at (0, 0), which would
  // satisfy the "less than" checks on `left` and `up` below.
  ASSERT_GT(right.count, 100);
  ASSERT_GT(up.count, 100);
  ASSERT_GT(left.count, 100);
  EXPECT_GT(right.centre.x, 300);
  EXPECT_NEAR(right.centre.y, 480, 5);
  EXPECT_LT(left.centre.x, 240);
  // Image rows count downwards, so a thing higher in the world has a smaller y. At z 10 one unit
  // is about 83 pixels, which puts this box some 250 rows above the middle row, 480.
  EXPECT_LT(up.centre.y, 400);
  EXPECT_NEAR(up.centre.x, 270, 5);
  EXPECT_EQ(Find(im, 0xFFFF00).count, 0) << "a box behind the camera showed";

  // Yaw +90 looks along +x: the right-hand box is now dead ahead.
  cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  // Replaces all four boxes, so the only red left is the one straight along +x.
  cam.draws = {{"prim:box", At({10, 0, 0}), Color::FromHex(0xFF0000), MaterialKind::Unlit}};
  Blob ahead = Find(Draw(OneCamera(cam)), 0xFF0000);
  ASSERT_GT(ahead.count, 100);
  EXPECT_NEAR(ahead.centre.x, 270, 3);
  EXPECT_NEAR(ahead.centre.y, 480, 3);
}

TEST_F(SceneRender, FieldOfViewAndAspectSizeTheView) {
  // A unit box 10 ahead with a 60 degree vertical view spans 1/(2*10*tan 30) of the height.
  CameraView cam;
  cam.clearColor = Color::FromHex(0x000000);
  // Almost no depth, so the front face really is 10 away. A full unit box would have its face at
  // 9.5 and measure about 87 pixels instead of the expected 83, outside the tolerance of 2.
  cam.draws = {{"prim:box", At({0, 0, 10}, {1, 1, 0.001f}), Color::FromHex(0xFFFFFF), MaterialKind::Unlit}};
  Blob b = Find(Draw(OneCamera(cam)), 0xFFFFFF);
  const float expected = 960.0f / (2 * 10 * std::tan(glm::radians(30.0f)));
  EXPECT_NEAR(b.hi.y - b.lo.y + 1, expected, 2);
  EXPECT_NEAR(b.hi.x - b.lo.x + 1, expected, 2) << "square pixels: the aspect comes from the target";
}

TEST_F(SceneRender, SunAndAmbientShadeFacesDifferently) {
  CameraView cam;
  cam.position = {0, 3, -3};
  cam.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0));
  // The box reaches from -1 to 1 on each axis, and the camera's centre ray from (0, 3, -3) at 45
  // degrees down meets its top front edge at (0, 1, -1). That edge lies on row 480: rows just
  // above show the top, rows just below the front.
  cam.draws = {{"prim:box", At({0, 0, 0}, {2, 2, 2}), Color::FromHex(0xFFFFFF), MaterialKind::Lit}};
  // Starts from the default lighting and not from `Flat()`, which has a black sun and would shade
  // all faces alike.
  Lighting l;
  l.direction = {0, -1, 0};  // straight down: the top is lit, the front only by ambient
  l.fogStart = 5000;
  l.fogEnd = 6000;
  Image im = Draw(OneCamera(cam, l));
  glm::ivec3 top = At(im, 270, 400), front = At(im, 270, 560);
  EXPECT_GT(top.r, front.r + 30) << "top " << top.r << " front " << front.r;
  EXPECT_GT(front.r, 60) << "the shaded side still reads";
  // Flat shading: one colour across a face.
  EXPECT_LE(std::abs(At(im, 230, 560).r - front.r), 2);
}

TEST_F(SceneRender, FogFadesToItsColourWithDistance) {
  Lighting l = Flat();
  // The near box at 140 is (140 - 60) / (220 - 60) = 0.5 of the way into the fog, so its colour is
  // the plain average of its own and the fog's: red (240 + 16) / 2 = 128, blue (240 + 48) / 2 =
  // 144. The other box, at 300, is past the end.
  l.fogStart = 60;
  l.fogEnd = 220;
  l.fogColor = Color::FromHex(0x102030);
  CameraView cam;
  // Black is at least 16 away from the fog colour in each channel, so the search below with
  // tolerance 2 finds the far box and not the background. A background in the fog's colour would
  // also let the renderer leave that box out, as the FogCull cases show.
  cam.clearColor = Color::FromHex(0x000000);
  cam.draws = {{"prim:box", At({0, 0, 140}, {20, 20, 0.01f}), Color::FromHex(0xF0F0F0), MaterialKind::Unlit},
               {"prim:box", At({0, 30, 300}, {30, 30, 0.01f}), Color::FromHex(0xF0F0F0), MaterialKind::Unlit}};
  Image im = Draw(OneCamera(cam, l));
  glm::ivec3 mid = At(im, 270, 480);
  EXPECT_NEAR(mid.r, (0xF0 + 0x10) / 2, 3);  // halfway into the fog
  EXPECT_NEAR(mid.b, (0xF0 + 0x30) / 2, 3);
  Blob far = Find(im, 0x102030, 2);
  EXPECT_GT(far.count, 1000) << "beyond the fog's end only fog remains";
}

TEST_F(SceneRender, TransparentDrawsBlendBackToFront) {
  CameraView cam;
  cam.clearColor = Color::FromHex(0x000000);
  // Submitted near first: the renderer must still draw the far one first.
  cam.draws = {{"prim:box", At({0, 0, 8}, {2, 2, 0.01f}), Color::FromHex(0xFF0000, 0.5f), MaterialKind::Transparent},
               {"prim:box", At({0, 0, 10}, {2, 2, 0.01f}), Color::FromHex(0x0000FF, 0.5f), MaterialKind::Transparent},
               {"prim:box", At({0, 0, 20}, {50, 50, 0.01f}), Color::FromHex(0xFFFFFF), MaterialKind::Lit}};
  // The opaque box is submitted last but has to be down before both transparent ones, because the
  // sums below start from white.
  Image im = Draw(OneCamera(cam));
  // white, then blue over it at half, then red over that at half.
  glm::ivec3 c = At(im, 270, 480);
  // Blue over white gives (127.5, 127.5, 255), then red over that gives (191, 64, 128). In the
  // wrong order red and blue would trade places, (128, 64, 191), while green would be the same, so
  // it is the red and blue checks that prove the order.
  EXPECT_NEAR(c.r, 0.5 * 255 + 0.25 * 255, 3);
  EXPECT_NEAR(c.g, 0.25 * 255, 3);
  EXPECT_NEAR(c.b, 0.5 * 0.5 * 255 + 0.5 * 0.5 * 255, 3);
}

TEST_F(SceneRender, WaterWavesMoveWithTime) {
  CameraView cam;
  cam.position = {0, 4, -6};
  cam.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
  cam.draws = {{"prim:plane", At({0, 0, 10}, {3, 1, 3}), Color::FromHex(0xFFFFFF), MaterialKind::Water}};
  RenderFrame f = OneCamera(cam, Lighting{});
  f.lighting.time = 0;
  // The same frame is drawn twice with only `time` changed, so whatever differs between the
  // pictures comes from the waves.
  Image a = Draw(f);
  f.lighting.time = 1.3f;
  Image b = Draw(f);
  EXPECT_GT(DifferingShare(a, b, 4), 0.2);
  // Water keeps to the blues of the palette: blue over green over red.
  glm::ivec3 px = At(a, 270, 700);
  EXPECT_GT(px.b, px.g);
  EXPECT_GT(px.g, px.r);
}

// The water's look held to a picture of it: the facets' shading, the foam on
// the crests, the sun's glint and the fog over the distance, looking down the
// course and back towards the sun, at two moments of the waves.
TEST_F(SceneRender, WaterLooksAsItsReference) {
  ASSERT_TRUE(ResizeTo(270, 480));
  struct View {
    const char* name;
    glm::vec3 position;
    glm::quat rotation;
    float time;
  };
  // In the second view this pitch stands to the right of the half turn, so it is applied first and
  // the turn about the world's y axis follows. Swapped, the camera would face backwards and look
  // up at the sky instead of down at the water.
  const glm::quat down = glm::angleAxis(glm::radians(28.0f), glm::vec3(1, 0, 0));
  const View views[] = {
      {"water_ahead", {0, 9, -8}, down, 0.0f},
      {"water_sunward", {4, 7, 240}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)) * down, 41.7f},
  };
  for (const View& v : views) {
    // Both views run through the same lines, so the trace names the one that failed.
    SCOPED_TRACE(v.name);
    CameraView cam;
    cam.position = v.position;
    cam.rotation = v.rotation;
    cam.draws = {{"prim:plane", At({0, 0, 130}, {12, 1, 36}), Color::FromHex(0xFFFFFF), MaterialKind::Water}};
    RenderFrame f = OneCamera(cam, Lighting{});
    // `OneCamera` assumed 540x960; the window is 270x480 here.
    f.canvasSize = CanvasFor({270, 480});
    f.lighting.time = v.time;
    // Tight: a wave or a colour off by a little shows over this much water.
    ExpectMatchesReference(Draw(f), v.name, 6, 0.01);
  }
}

// One scene and the draw calls it should cost. `fill` receives a fresh camera and adds draws or
// particles to it; `what` is also turned into the test's name, so it has to differ from case to
// case.
struct BatchCase {
  const char* what;
  std::function<void(CameraView&)> fill;
  int drawCalls;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// `BatchCase`. Without it a failing case would be printed as raw bytes.
void PrintTo(const BatchCase& c, std::ostream* os) { *os << c.what << " (draw calls: " << c.drawCalls << ")"; }

// The window comes from `RenderTest` and the parameter from `WithParamInterface`. `TestWithParam`
// would not do here, as it brings a second `Test` base of its own.
class SceneDrawCalls : public RenderTest, public ::testing::WithParamInterface<BatchCase> {};

TEST_P(SceneDrawCalls, AreCountedPerInstancedBatch) {
  CameraView cam;
  GetParam().fill(cam);
  window->Render(OneCamera(cam));
  EXPECT_EQ(window->LastDrawCalls(), GetParam().drawCalls) << GetParam().what;
}

// Rows of 20 small copies across the middle of the view (a camera at the
// origin sees about +-1.6 across at z 5), a row further on every 20.
void Copies(CameraView& c, const char* mesh, int n, MaterialKind m = MaterialKind::Lit, float z0 = 5) {
  for (int i = 0; i < n; ++i) {
    // The column is i % 20 - 10, so x runs from -1.0 to 0.9, and the row is the whole-number
    // quotient i / 20. Copy 45 lands at x -0.5 and two units beyond `z0`; 300 copies fill 15 rows.
    c.draws.push_back({mesh,
                       At({0.1f * static_cast<float>(i % 20 - 10), 0, z0 + static_cast<float>(i / 20)}, glm::vec3(0.4f)),
                       Color::FromHex(0xF28C28), m});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneDrawCalls,
    ::testing::Values(
        BatchCase{"300 copies of one mesh", [](CameraView& c) { Copies(c, "prim:box", 300); }, 1},
        BatchCase{"copies near and far: one call for each detail",
                  [](CameraView& c) {
                    // Same mesh name, but at z 80 the sphere is small enough to draw its coarser
                    // twin. Instances in one call share their geometry, hence two calls.
                    Copies(c, "prim:sphere", 20);
                    Copies(c, "prim:sphere", 20, MaterialKind::Lit, 80);
                  },
                  2},
        BatchCase{"nothing to draw", [](CameraView&) {}, 0},
        BatchCase{"two meshes, interleaved",
                  [](CameraView& c) {
                    // Twenty submissions that switch mesh each time. Two calls are only possible
                    // if opaque draws are grouped by mesh and not taken in the order given.
                    for (int i = 0; i < 10; ++i) {
                      Copies(c, "prim:box", 1);
                      Copies(c, "prim:sphere", 1);
                    }
                  },
                  2},
        BatchCase{"one mesh in two materials",
                  [](CameraView& c) {
                    // The material splits a batch even when the mesh is the same.
                    Copies(c, "prim:box", 5, MaterialKind::Lit);
                    Copies(c, "prim:box", 5, MaterialKind::Unlit);
                    Copies(c, "prim:box", 5, MaterialKind::Water);
                  },
                  3},
        BatchCase{"transparent copies in depth order share a call",
                  [](CameraView& c) { Copies(c, "prim:box", 40, MaterialKind::Transparent); }, 1},
        BatchCase{"transparent meshes alternating in depth",
                  [](CameraView& c) {
                    // Boxes at z 5, 7, 9, 11 and spheres at 6, 8, 10, 12. Sorted by depth, no two
                    // neighbours share a mesh, and grouping them would break the blending order,
                    // so all eight need a call of their own.
                    for (int i = 0; i < 4; ++i) {
                      Copies(c, "prim:box", 1, MaterialKind::Transparent, 5.0f + 2 * i);
                      Copies(c, "prim:sphere", 1, MaterialKind::Transparent, 6.0f + 2 * i);
                    }
                  },
                  8},
        BatchCase{"particles all go at once",
                  [](CameraView& c) {
                    // A hundred separate batches of one particle each, at depths from 5 to 104.
                    for (int i = 0; i < 100; ++i) c.particles.push_back({"", ParticleBlend::Alpha, {{{0, 0, 5.0f + i}, 0.5f, 0, Color{}}}});
                  },
                  1},
        BatchCase{"particles of every sprite and blend still go at once",
                  [](CameraView& c) {
                    // Neighbouring batches always differ in both sprite and blend, and all six
                    // combinations occur. A call for every change of state would come to 60.
                    for (int i = 0; i < 60; ++i)
                      c.particles.push_back({i % 3 == 0 ? "p_spark" : i % 3 == 1 ? "p_drop" : "",
                                             i % 2 ? ParticleBlend::Additive : ParticleBlend::Alpha,
                                             {{{0, 0, 5.0f + i}, 0.5f, 0, Color{}}, {{1, 0, 5.5f + i}, 0.5f, 0, Color{}}}});
                  },
                  1},
        BatchCase{"what lies behind the camera is left out",
                  [](CameraView& c) {
                    Copies(c, "prim:box", 5, MaterialKind::Lit, -5);
                    Copies(c, "prim:sphere", 5, MaterialKind::Transparent, -8);
                  },
                  0},
        BatchCase{"only the batch in view draws",
                  [](CameraView& c) {
                    Copies(c, "prim:box", 5);
                    Copies(c, "prim:sphere", 5, MaterialKind::Lit, -5);
                    // About 40 units to the side where the view reaches only 1.6, so this one is
                    // dropped for lying beside the view and the spheres for lying behind it.
                    c.draws.push_back({"prim:cylinder", At({40, 0, 5}), Color::FromHex(0xFFFFFF), MaterialKind::Lit});
                  },
                  1},
        BatchCase{"meshes that cannot load draw nothing",
                  [](CameraView& c) {
                    // The count is of calls issued, so names that give no mesh must not leave an
                    // empty call behind.
                    Copies(c, "prim:teapot", 3);
                    Copies(c, "Models/DoesNotExist", 3);
                    Copies(c, "Models/Broken", 3);
                  },
                  0}),
    [](const auto& info) { return test::ParamName(info.param.what); });

TEST_F(SceneRender, TrianglesCountOnlyWhatWasDrawn) {
  CameraView cam;
  Copies(cam, "prim:box", 7);                                 // 12 triangles each
  Copies(cam, "prim:box", 9, MaterialKind::Lit, -6);          // behind
  cam.particles.push_back({"", ParticleBlend::Alpha, {{{0, 0, 5}, 0.5f, 0, Color{}}, {{0, 1, 5}, 0.5f, 0, Color{}}}});
  window->Render(OneCamera(cam));
  // Seven boxes of 12 and two particles of 2 triangles make 88. The nine boxes behind the camera
  // would add another 108 if they were counted.
  EXPECT_EQ(window->LastTriangles(), 7 * 12 + 2 * 2);
}

// One placement of the unit box. `margin` widens the test for meshes that may reach beyond their
// stated bounds, and `shows` is the answer expected.
struct CullCase {
  const char* what;
  glm::mat4 model;
  float margin;
  bool shows;
};

void PrintTo(const CullCase& c, std::ostream* os) { *os << c.what; }

class FrustumCull : public ::testing::TestWithParam<CullCase> {};

// A camera at the origin looking down +z, 60 degrees high, 9:16, near 0.3,
// far 100; the mesh is a unit box about its origin.
TEST_P(FrustumCull, LeavesOutOnlyWhatLiesWhollyOutside) {
  CameraView cam;
  cam.farPlane = 100;
  // Projection times view takes world positions to clip space, so the planes are in world space
  // and can be held against a model matrix. No window is needed, which is why the aspect is given
  // by hand.
  const Frustum f(ProjectionMatrix(cam, 9.0f / 16) * ViewMatrix(cam));
  EXPECT_EQ(f.MayShow(GetParam().model, glm::vec3(-0.5f), glm::vec3(0.5f), GetParam().margin), GetParam().shows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrustumCull,
    ::testing::Values(CullCase{"ahead", At({0, 0, 10}), 0, true}, CullCase{"behind", At({0, 0, -10}), 0, false},
                      CullCase{"at the camera", At({0, 0, 0}), 0, true},
                      CullCase{"far out to the side", At({30, 0, 10}), 0, false},
                      CullCase{"its corner reaches into the view", At({3.3f, 0, 10}), 0, true},
                      CullCase{"above the view", At({0, 12, 10}), 0, false},
                      CullCase{"past the far plane", At({0, 0, 102}), 0, false},
                      CullCase{"straddling the far plane", At({0, 0, 100.3f}), 0, true},
                      CullCase{"scaled up until it reaches in", At({30, 0, 10}, glm::vec3(40)), 0, true},
                      CullCase{"rotated and stretched toward the view",
                               glm::rotate(At({8, 0, 10}), glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                                   glm::scale(glm::mat4(1), glm::vec3(1, 1, 12)),
                               0, true},
                      CullCase{"just below the view, lifted in by the margin", At({0, -6.9f, 10}), 1.0f, true},
                      CullCase{"just below the view without a margin", At({0, -6.9f, 10}), 0, false}),
    [](const auto& info) { return test::ParamName(info.param.what); });

struct DetailCase {
  const char* what;
  glm::vec4 sphere;  // centre, radius
  bool far;
};

void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.what; }

class DetailPick : public ::testing::TestWithParam<DetailCase> {};

// 800 pixels per unit at unit distance: a radius of 1 is 16 pixels at 50.
TEST_P(DetailPick, TakesTheFarTwinOnlyWhenSmallOnScreen) {
  // Bare meshes with nothing loaded are enough, since only the address of the one picked is
  // compared.
  GpuMesh full, coarse;
  full.far = &coarse;
  const DetailCase& c = GetParam();
  EXPECT_EQ(PickDetail(full, c.sphere, glm::vec3(0), 800), c.far ? &coarse : &full);
  GpuMesh alone;
  EXPECT_EQ(PickDetail(alone, c.sphere, glm::vec3(0), 800), &alone) << "a mesh with no twin always draws itself";
}

// The size on screen is radius * 800 / distance, and the twin takes over below 16 pixels: at 49 it
// is 16.3, at 51 it is 15.7. A radius of 3 at 100 still gives 24, while 0.001 at 0.2 gives only 4.
// Distance counts in every direction, so copies beside or behind the camera follow the same rule.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetailPick,
    ::testing::Values(DetailCase{"near", {0, 0, 10, 1}, false}, DetailCase{"just inside the switch", {0, 0, 49, 1}, false},
                      DetailCase{"just past the switch", {0, 0, 51, 1}, true},
                      DetailCase{"far off to the side", {60, 0, 0, 1}, true},
                      DetailCase{"far but big", {0, 0, 100, 3}, false},
                      DetailCase{"behind the camera and far", {0, 0, -80, 1}, true},
                      DetailCase{"tiny and close", {0, 0, 0.2f, 0.001f}, true},
                      DetailCase{"the camera inside a tiny one", {0, 0, 0.005f, 0.01f}, false},
                      DetailCase{"the camera inside a big one", {0, 0, 2, 5}, false}),
    [](const auto& info) { return test::ParamName(info.param.what); });

// The same square near and far: the far one draws its twin (red, from the
// fixture), the near one itself, and the triangle count follows.
TEST_F(SceneRender, FarCopiesDrawTheirCoarserTwin) {
  CameraView cam;
  cam.clearColor = Color::FromHex(0x000000);
  // Keeps the copy at z 200 in front of the far plane.
  cam.farPlane = 1000;
  cam.draws = {{"Models/Twin", At({-2, 0, 8}), Color::FromHex(0xFFFFFF), MaterialKind::Unlit},
               {"Models/Twin", At({3, 0, 200}), Color::FromHex(0xFFFFFF), MaterialKind::Unlit}};
  Image im = Draw(OneCamera(cam));
  const Blob green = Find(im, 0x00FF00, 2), red = Find(im, 0xFF0000, 2);
  EXPECT_GT(green.count, 1000) << "the near square is itself";
  EXPECT_GT(red.count, 10) << "the far square is its twin";
  // At 200 a square is 25 times farther than at 8, so it covers roughly 1/625 of the pixels. The
  // upper bound would catch a far square drawn at the wrong size.
  EXPECT_LT(red.count, 200);
  EXPECT_LT(green.centre.x, red.centre.x) << "each where it was placed";
  // The twin is a mesh of its own, so the two copies cannot share a call.
  EXPECT_EQ(window->LastDrawCalls(), 2);

  // Spheres: 80 faces near, the 20-face one far off.
  CameraView spheres;
  spheres.farPlane = 1000;
  spheres.draws = {{"prim:sphere", At({0, 0, 5}), Color{}, MaterialKind::Lit},
                   {"prim:sphere", At({0, 0, 300}), Color{}, MaterialKind::Lit}};
  window->Render(OneCamera(spheres));
  EXPECT_EQ(window->LastTriangles(), 80 + 20);
}

// One box at depth `z`: `triangles` is 12 when it is drawn and 0 when it is left out. `depthOnly`
// keeps the earlier picture and clears nothing but depth.
struct FogCullCase {
  const char* what;
  uint32_t clear;
  bool depthOnly;
  float z;
  int64_t triangles;
};

void PrintTo(const FogCullCase& c, std::ostream* os) { *os << c.what; }

class FogCull : public RenderTest, public ::testing::WithParamInterface<FogCullCase> {};

// A box wholly past the fog's end is the fog's colour: left out only where
// what lies behind it is that colour too.
TEST_P(FogCull, LeavesOutOnlyWhatTheFogHidesCompletely) {
  const FogCullCase& c = GetParam();
  CameraView cam;
  cam.farPlane = 1000;
  cam.clearColor = Color::FromHex(c.clear);
  // With this set the clear colour is not painted, so even when it equals the fog's colour it says
  // nothing about what lies behind the box, and the box must be drawn.
  cam.clearDepthOnly = c.depthOnly;
  // Scaled to 2, the box reaches 1 either side of its centre. At z 110 it spans 109 to 111, wholly
  // past the fog's end at 100; at 101 its near face stands right at 100 and it is still drawn.
  cam.draws = {{"prim:box", At({0, 0, c.z}, glm::vec3(2)), Color::FromHex(0xFF0000), MaterialKind::Lit}};
  Lighting fog = Flat();
  fog.fogColor = Color::FromHex(0xBDEBFF);
  fog.fogStart = 50;
  fog.fogEnd = 100;
  window->Render(OneCamera(cam, fog));
  EXPECT_EQ(window->LastTriangles(), c.triangles);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FogCull,
    ::testing::Values(FogCullCase{"past the fog on a fog-coloured view", 0xBDEBFF, false, 110, 0},
                      FogCullCase{"reaching back into the fog", 0xBDEBFF, false, 101, 12},
                      FogCullCase{"in the fog", 0xBDEBFF, false, 80, 12},
                      FogCullCase{"past the fog on a view of another colour", 0x000000, false, 110, 12},
                      FogCullCase{"past the fog over what an earlier camera drew", 0xBDEBFF, true, 110, 12}),
    [](const auto& info) { return test::ParamName(info.param.what); });

TEST_F(SceneRender, ABrokenTwinIsReportedAndTheModelDrawsInFull) {
  std::vector<std::string> messages;
  // The sink holds a reference to the local `messages`, so it must be taken off before this test
  // returns.
  trawl::Log::SetSink([&](LogLevel, const std::string& m) { messages.push_back(m); });
  CameraView cam;
  cam.clearColor = Color::FromHex(0x000000);
  cam.farPlane = 1000;
  cam.draws = {{"Models/BrokenTwin", At({0, 0, 200}), Color::FromHex(0xFFFFFF), MaterialKind::Unlit}};
  Image im = Draw(OneCamera(cam));
  // Done ahead of the checks, because a failing ASSERT leaves the function at once and would leave
  // the sink pointing at a dead vector.
  trawl::Log::SetSink(nullptr);
  EXPECT_GT(Find(im, 0x00FF00, 2).count, 10) << "the model itself, far off";
  // Exactly one message is expected; the ASSERT also guards the `messages[0]` below.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("BrokenTwin.far.obj"), std::string::npos) << messages[0];
}

// Covering particles replace what is behind them, additive ones add to it;
// both are hidden by nearer meshes and neither hides what is drawn later.
TEST_F(SceneRender, ParticlesBlendByTheirModeAndRespectDepth) {
  CameraView cam;
  cam.clearColor = Color::FromHex(0x204080);
  cam.draws = {{"prim:box", At({0, -2.5f, 6}, {2, 2, 0.1f}), Color::FromHex(0x00FF00), MaterialKind::Unlit}};
  auto one = [](glm::vec3 p, ParticleBlend blend) {
    return ParticleBatch{"white", blend, {{p, 2.0f, 0, Color::FromHex(0xFF0000)}}};
  };
  // The third particle sits behind the green box. It is additive, so if it leaked through, its red
  // would turn the green to yellow.
  cam.particles = {one({-2, 0, 10}, ParticleBlend::Alpha), one({2, 0, 10}, ParticleBlend::Additive),
                   one({0, -2.5f, 10}, ParticleBlend::Additive)};
  Image im = Draw(OneCamera(cam));
  // At z 10 a unit is about 83 pixels, so x -2 and 2 fall on columns 104 and 436. Row 730 lies
  // where the box, whose top edge is near row 690, and the particle behind it overlap.
  const glm::ivec3 covered = At(im, 104, 480), added = At(im, 436, 480), behind = At(im, 270, 730);
  EXPECT_NEAR(covered.r, 255, 3);
  EXPECT_NEAR(covered.g, 0, 3);
  EXPECT_NEAR(covered.b, 0, 3);
  // Red is 0x20 + 255, which is held at 255, while green and blue gain nothing and stay as the
  // background had them.
  EXPECT_NEAR(added.r, 255, 3);
  EXPECT_NEAR(added.g, 0x40, 3) << "the background shows through an additive particle";
  EXPECT_NEAR(added.b, 0x80, 3);
  EXPECT_EQ(behind, glm::ivec3(0, 255, 0)) << "a particle behind a mesh showed through it";
}

TEST_F(SceneRender, ModelsComeFromContentWithTheirVertexColours) {
  CameraView cam;
  cam.clearColor = Color::FromHex(0x000000);
  cam.draws = {{"Models/TestTriangle", At({0, 0, 5}), Color::FromHex(0xFFFFFF), MaterialKind::Unlit},
               {"Models/TestTriangle", At({0, 0, 5}), Color::FromHex(0x808080), MaterialKind::Unlit}};
  // Moves the second copy two units left, so that the two triangles do not lie on the same spot.
  cam.draws[1].model = At({-2, 0, 5});
  Image im = Draw(OneCamera(cam));
  EXPECT_GT(Find(im, 0x00FF00, 2).count, 500) << "the model's own green";
  // The draw colour multiplies the vertex colour: full green times 0x80 / 0xFF is 0x80. With a
  // tolerance of 2 the two greens cannot be mistaken for each other.
  EXPECT_GT(Find(im, 0x008000, 2).count, 500) << "tinted by the draw colour";
}

TEST_F(SceneRender, RenderTextureCamerasFeedUiQuadsTheRightWayUp) {
  RenderFrame f;
  f.lighting = Flat();
  f.canvasSize = CanvasFor({540, 960});
  CameraView preview;
  // The quad below asks for the picture by this same name. This camera also goes into the frame
  // before the screen's, ahead of the UI that shows its result.
  preview.targetTexture = "SkinPreview";
  preview.targetWidth = 128;
  preview.targetHeight = 128;
  preview.clearColor = Color::FromHex(0x00FF00);
  // Red in the upper half of the preview.
  preview.draws = {{"prim:box", At({0, 2, 10}, {20, 4, 0.01f}), Color::FromHex(0xFF0000), MaterialKind::Unlit}};
  f.cameras.push_back(preview);
  CameraView screen;
  screen.clearColor = Color::FromHex(0x000000);
  f.cameras.push_back(screen);
  AddQuad(f, 140, 760, 800, 400, 0xFFFFFF).texture = "SkinPreview";
  AddQuad(f, 140, 1300, 100, 100, 0x0000FF).texture = "NoSuchTexture";
  Image im = Draw(f);
  // The quad spans window (70..470, 380..580).
  EXPECT_EQ(At(im, 270, 420), glm::ivec3(255, 0, 0));
  // The red box spans y 0 to 4 of a view reaching 5.77 up, so on the quad it covers about rows 411
  // to 480. Upside down it would cover 480 to 549, and the check at row 420 would find green.
  EXPECT_EQ(At(im, 270, 560), glm::ivec3(0, 255, 0));
  // The middle of the second quad, which spans 70 to 120 across and 650 to 700 down in the window.
  EXPECT_EQ(At(im, 95, 675), glm::ivec3(0, 0, 255)) << "an unknown texture draws the quad's colour";
}

TEST_F(SceneRender, ScreenshotsWriteWhatWasShown) {
  RenderFrame f = MakeDemoScene();
  f.canvasSize = CanvasFor({540, 960});
  Image shown = Draw(f);
  const std::string path = (std::filesystem::path(TRAWL_BINARY_DIR) / "backend-render" / "screenshot_test.png").string();
  // The directory has to exist before the screenshot is saved into it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string error;
  ASSERT_TRUE(window->SaveScreenshot(path, &error)) << error;
  Image saved;
  ASSERT_TRUE(ReadPng(path, &saved, &error)) << error;
  // PNG loses nothing, so the file must equal the picture shown with no tolerance at all.
  EXPECT_EQ(DifferingShare(saved, shown, 0), 0.0);
  // A path that cannot be written has to come back as false, with an error that names the path.
  EXPECT_FALSE(window->SaveScreenshot("/nonexistent-dir/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace trawl::backend::testing
