// Frames where nothing draws (the sky before the boot has loaded anything)
// are cleared straight onto the window: the picture must be the one the
// cameras would have cleared to, and the frames after it must draw as usual.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/render_fixture.h"

namespace trawl::backend::testing {
namespace {

using PlainFrame = RenderTest;

RenderFrame Frame(std::vector<CameraView> cameras) {
  RenderFrame f;
  f.cameras = std::move(cameras);
  f.canvasSize = CanvasFor({540, 960});
  return f;
}

CameraView Sky(uint32_t rgb, bool depthOnly = false) {
  CameraView c;
  c.clearColor = Color::FromHex(rgb);
  c.clearDepthOnly = depthOnly;
  return c;
}

// Share of the picture's pixels within 1 of `rgb`.
double ShareOf(const Image& im, uint32_t rgb) {
  const int want[3] = {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                       static_cast<int>(rgb & 0xFF)};
  size_t n = 0;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const uint8_t* p = im.Pixel(x, y);
      if (std::abs(p[0] - want[0]) <= 1 && std::abs(p[1] - want[1]) <= 1 && std::abs(p[2] - want[2]) <= 1) ++n;
    }
  return static_cast<double>(n) / (static_cast<double>(im.width) * im.height);
}

TEST_F(PlainFrame, ShowsWhatTheCamerasClearTo) {
  struct Case {
    const char* what;
    std::vector<CameraView> cameras;
    uint32_t expected;
  } cases[] = {
      {"one camera", {Sky(0x336699)}, 0x336699},
      {"the last camera that clears", {Sky(0x336699), Sky(0xCC2211)}, 0xCC2211},
      {"an overlay keeps what is under it", {Sky(0x336699), Sky(0xFFFFFF, true)}, 0x336699},
      {"only an overlay", {Sky(0x336699, true)}, 0x000000},
      {"no camera", {}, 0x000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image image = Draw(Frame(c.cameras));
    ASSERT_EQ(image.width, 540);
    EXPECT_EQ(ShareOf(image, c.expected), 1.0);
  }
}

TEST_F(PlainFrame, TheFrameAfterItDrawsTheScene) {
  Draw(Frame({Sky(0x336699)}));
  CameraView cam = Sky(0x336699);
  cam.draws.push_back({"prim:box", glm::scale(glm::translate(glm::mat4(1), {0, 0, 5}), glm::vec3(1.5f)),
                       Color::FromHex(0xF28C28), MaterialKind::Unlit});
  Image image = Draw(Frame({cam}));
  EXPECT_GT(ShareOf(image, 0xF28C28), 0.05);
  EXPECT_GT(ShareOf(image, 0x336699), 0.5);
}

TEST_F(PlainFrame, AWideWindowStillGetsItsBackdrop) {
  ASSERT_TRUE(ResizeTo(900, 960));
  RenderFrame f = Frame({Sky(0x336699)});
  f.lighting.backdropTop = f.lighting.backdropBottom = Color::FromHex(0x10A040);
  Image image = Draw(f);
  ASSERT_EQ(image.width, 900);
  // The view in the middle, the backdrop's colour on both sides.
  EXPECT_NEAR(ShareOf(image, 0x336699), 540.0 / 900.0, 0.01);
  EXPECT_NEAR(ShareOf(image, 0x10A040), 360.0 / 900.0, 0.01);
}

}  // namespace
}  // namespace trawl::backend::testing
