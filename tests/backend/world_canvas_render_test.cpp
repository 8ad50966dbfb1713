// World-space canvases in the 3D pass: where they land, that the scene hides
// them, that they read the right way round, and that billboards face the camera.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "backend/render_fixture.h"
#include "backend/ui_renderer.h"

namespace trawl::backend::testing {
namespace {

using WorldCanvasRender = RenderTest;

constexpr uint32_t kBack = 0xD02020, kFill = 0x20C040, kWall = 0x2040E0;

struct Blob {
  int count = 0;
  glm::ivec2 lo{1 << 30}, hi{-1};
};

Blob Find(const Image& im, uint32_t rgb, int tolerance = 8) {
  Blob b;
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, bl = rgb & 0xFF;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const uint8_t* p = im.Pixel(x, y);
      if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - bl) <= tolerance) {
        ++b.count;
        b.lo = glm::min(b.lo, glm::ivec2(x, y));
        b.hi = glm::max(b.hi, glm::ivec2(x, y));
      }
    }
  return b;
}

UICommand Quad(glm::vec2 tl, glm::vec2 br, uint32_t rgb, float fill = 1) {
  UICommand c;
  c.quad.corners[0] = tl;
  c.quad.corners[1] = {br.x, tl.y};
  c.quad.corners[2] = br;
  c.quad.corners[3] = {tl.x, br.y};
  c.quad.color = Color::FromHex(rgb);
  if (fill < 1) {
    c.quad.fill = FillMethod::Horizontal;
    c.quad.fillAmount = fill;
  }
  return c;
}

// A 200x100 bar, centred on `at`, a canvas unit being 0.01: 2 x 1 world units.
WorldCanvasDraw Bar(glm::vec3 at, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  WorldCanvasDraw d;
  d.position = at;
  d.scale = glm::vec3(0.01f);
  d.size = {200, 100};
  d.localToWorld = glm::translate(glm::mat4(1), at) * glm::mat4_cast(rotation) * glm::scale(glm::mat4(1), d.scale);
  d.pixelsToLocal = glm::mat4(1);
  d.pixelsToLocal[1][1] = -1;
  d.pixelsToLocal[3] = glm::vec4(-100, 50, 0, 1);
  d.ui = {Quad({0, 0}, {200, 100}, kBack), Quad({0, 0}, {200, 100}, kFill, 0.5f)};
  return d;
}

RenderFrame Frame(CameraView cam) {
  Lighting l;
  l.ambient = Color{1, 1, 1, 1};
  l.color = Color{0, 0, 0, 1};
  l.fogStart = 5000;
  l.fogEnd = 6000;
  RenderFrame f;
  f.lighting = l;
  cam.clearColor = Color::FromHex(0x000000);
  f.cameras.push_back(std::move(cam));
  f.canvasSize = CanvasFor({540, 960});
  return f;
}

TEST_F(WorldCanvasRender, ABarLandsWhereItStandsReadingLeftToRight) {
  CameraView cam;
  cam.canvases.push_back(Bar({0, 0, 10}));
  Image im = Draw(Frame(cam));
  ASSERT_EQ(im.width, 540);
  // At 10 units with a 60 degree view 960 px tall, a unit is 960 / (2 * 10 * tan 30) = 83 px.
  Blob back = Find(im, kBack), fill = Find(im, kFill);
  ASSERT_GT(back.count, 0);
  ASSERT_GT(fill.count, 0);
  const glm::ivec2 lo = glm::min(back.lo, fill.lo), hi = glm::max(back.hi, fill.hi);
  EXPECT_NEAR(hi.x - lo.x + 1, 166, 3);
  EXPECT_NEAR(hi.y - lo.y + 1, 83, 3);
  EXPECT_NEAR((lo.x + hi.x) / 2.0, 270, 2);
  EXPECT_NEAR((lo.y + hi.y) / 2.0, 480, 2);
  // Half filled from the left, as on a screen canvas: not mirrored in the world.
  EXPECT_NEAR(fill.hi.x, 270, 3);
  EXPECT_NEAR(back.lo.x, 271, 3);
}

TEST_F(WorldCanvasRender, WhatStandsInFrontHidesItAndWhatIsBehindDoesNot) {
  CameraView cam;
  cam.canvases.push_back(Bar({0, 0, 10}));
  // A small wall in front of the middle of its right half, and a big one behind it.
  cam.draws.push_back({"prim:box", glm::scale(glm::translate(glm::mat4(1), {0.25f, 0, 5}), {0.25f, 0.25f, 0.1f}),
                       Color::FromHex(kWall), MaterialKind::Unlit});
  cam.draws.push_back({"prim:box", glm::scale(glm::translate(glm::mat4(1), {0, 0, 20}), {20, 20, 0.1f}),
                       Color::FromHex(kWall), MaterialKind::Unlit});
  Image im = Draw(Frame(cam));
  Blob back = Find(im, kBack), fill = Find(im, kFill);
  EXPECT_NEAR(fill.count, 83 * 83, 83 * 83 / 10) << "the left half shows in full over the far wall";
  // The near wall covers a 0.25-unit square at half the distance: 42 x 42 px of the red half.
  EXPECT_NEAR(back.count, 83 * 83 - 42 * 42, 83 * 83 / 10);
  const uint8_t* p = im.Pixel(270 + 42, 480);
  EXPECT_EQ(p[2], 0xE0) << "the near wall, not the bar, at the right half's centre";
}

TEST_F(WorldCanvasRender, ABillboardFacesTheCameraWhereAFixedCanvasShowsItsEdge) {
  CameraView cam;
  const glm::quat edgeOn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  cam.canvases.push_back(Bar({0, 0, 10}, edgeOn));
  Image edge = Draw(Frame(cam));
  EXPECT_LT(Find(edge, kBack).count + Find(edge, kFill).count, 200) << "seen edge-on: next to nothing";

  cam.canvases[0].billboard = true;
  cam.rotation = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));  // looking down a little
  cam.position = glm::vec3(0, 3.64f, 0);  // 10 tan 20 up, so the bar stays centred
  Image faced = Draw(Frame(cam));
  Blob back = Find(faced, kBack), fill = Find(faced, kFill);
  const glm::ivec2 lo = glm::min(back.lo, fill.lo), hi = glm::max(back.hi, fill.hi);
  // 10.6 units away now: 78 px a unit, seen square on.
  EXPECT_NEAR(hi.x - lo.x + 1, 156, 4);
  EXPECT_NEAR(hi.y - lo.y + 1, 78, 4);
  EXPECT_LT(fill.hi.x, back.lo.x + 4) << "still reads left to right";
}

TEST(WorldCanvasModel, ABillboardTakesTheCameraRotationAndKeepsItsPlaceAndScale) {
  WorldCanvasDraw d = Bar({1, 2, 3}, glm::angleAxis(glm::radians(50.0f), glm::vec3(0, 1, 0)));
  CameraView cam;
  cam.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  EXPECT_EQ(WorldCanvasModel(d, cam), d.localToWorld) << "a fixed canvas keeps its own rotation";
  d.billboard = true;
  const glm::mat4 m = WorldCanvasModel(d, cam);
  const glm::vec3 origin = glm::vec3(m * glm::vec4(0, 0, 0, 1));
  const glm::vec3 right = glm::vec3(m * glm::vec4(100, 0, 0, 1)) - origin;
  EXPECT_NEAR(glm::distance(origin, glm::vec3(1, 2, 3)), 0, 1e-5f);
  EXPECT_NEAR(glm::length(right), 1, 1e-5f);
  const glm::vec3 cameraRight = cam.rotation * glm::vec3(1, 0, 0);
  EXPECT_NEAR(glm::dot(glm::normalize(right), cameraRight), 1, 1e-5f);
}

}  // namespace
}  // namespace trawl::backend::testing
