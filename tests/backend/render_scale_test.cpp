// A lower render scale: the screen cameras draw into fewer pixels, the result
// is stretched over the whole view, and the UI goes on top at full size.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/render_fixture.h"
#include "backend/ui_frames.h"

namespace trawl::backend::testing {
namespace {

class RenderScale : public RenderTest {
 protected:
  void TearDown() override {
    if (window) window->SetRenderScale({1, 1});  // the window is shared with the other suites
    RenderTest::TearDown();
  }
};

// White scene on the left half (its edge at x 270), a red UI square on the
// black right half (its left edge at x 300, rows 100 to 250).
RenderFrame HalfAndSquare() {
  RenderFrame f;
  f.lighting.ambient = Color{1, 1, 1, 1};
  f.lighting.color = Color{0, 0, 0, 1};
  f.lighting.fogStart = 5000;
  f.lighting.fogEnd = 6000;
  CameraView cam;
  cam.clearColor = Color::FromHex(0x000000);
  glm::mat4 m = glm::scale(glm::translate(glm::mat4(1), {-5, 0, 10}), {10, 100, 0.01f});
  cam.draws = {{"prim:box", m, Color::FromHex(0xFFFFFF), MaterialKind::Unlit}};
  f.cameras.push_back(cam);
  f.canvasSize = CanvasFor({540, 960});
  AddQuad(f, 600, 200, 300, 300, 0xFF0000);
  return f;
}

// Pixels of row `y` between x0 and x1 whose red channel is neither dark nor full.
int InBetween(const Image& im, int y, int x0, int x1) {
  int n = 0;
  for (int x = x0; x <= x1; ++x) {
    const int r = im.Pixel(x, y)[0];
    if (r > 20 && r < 235) ++n;
  }
  return n;
}

TEST_F(RenderScale, DrawsTheSceneSmallerStretchedToTheViewWithTheUiSharp) {
  const Image full = Draw(HalfAndSquare());
  ASSERT_EQ(window->RenderSize(), glm::ivec2(540, 960));

  window->SetRenderScale({0.25f, 0.25f});
  const Image quarter = Draw(HalfAndSquare());
  EXPECT_EQ(window->RenderSize(), glm::ivec2(135, 240)) << "a sixteenth of the pixels";
  ASSERT_EQ(quarter.width, 540) << "the picture still fills the window";
  ASSERT_EQ(quarter.height, 960);
  EXPECT_EQ(window->ScreenSize(), glm::ivec2(540, 960));

  // The scene lands where it did, its edge now smeared over a few stretched pixels.
  EXPECT_EQ(quarter.Pixel(100, 480)[0], 255);
  EXPECT_EQ(quarter.Pixel(400, 480)[0], 0);
  EXPECT_LE(InBetween(full, 480, 250, 290), 1);
  EXPECT_GE(InBetween(quarter, 480, 250, 290), 3);
  // The UI is drawn at the view's own size: its edge stays one pixel sharp.
  EXPECT_EQ(quarter.Pixel(375, 175)[0], 255);
  EXPECT_EQ(quarter.Pixel(375, 175)[1], 0);
  EXPECT_EQ(InBetween(quarter, 175, 285, 315), 0);
  EXPECT_EQ(InBetween(quarter, 175, 285, 315), InBetween(full, 175, 285, 315));

  window->SetRenderScale({1, 1});
  EXPECT_LT(DifferingShare(Draw(HalfAndSquare()), full, 2), 0.001) << "back to full size, back to the same picture";
  EXPECT_EQ(window->RenderSize(), glm::ivec2(540, 960));
}

TEST_F(RenderScale, FollowsAResizedWindowAndStaysWithinItsLimits) {
  window->SetRenderScale({0.5f, 0.5f});
  ASSERT_TRUE(ResizeTo(400, 600));
  Draw(HalfAndSquare());
  // A 400x600 window holds a 338x600 portrait view; the scale applies to the view.
  const glm::ivec2 view = window->ScreenSize();
  ASSERT_EQ(view, glm::ivec2(338, 600));
  EXPECT_EQ(window->RenderSize(), glm::ivec2(169, 300));
  window->SetRenderScale({4, 0});
  Draw(HalfAndSquare());
  EXPECT_EQ(window->RenderSize(), glm::ivec2(view.x, 38)) << "never above the view, never below a sixteenth";
}

}  // namespace
}  // namespace trawl::backend::testing
