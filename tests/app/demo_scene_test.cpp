// The demo scene in content/ (water, every primitive, a camera, a light and a
// screen with every widget kind) drawn by the real program in a window, and
// compared loosely with a committed picture.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "backend/png_image.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {
namespace fs = std::filesystem;

TEST(DemoScene, LooksLikeItsReference) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (make test runs under Xvfb)";
  fs::path dir = test::MakeTempDir("trawl-demo");
  fs::path shot = dir / "demo.png";
  // Leak checks off for the child only: the GL driver and D-Bus keep a few
  // allocations past exit that are not ours.
  std::string cmd = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 '" + std::string(TRAWL_BINARY_DIR) +
                    "/trawl' --scene Scenes/Demo --size 540x960 --windowed --frames 20 --screenshot '" +
                    shot.string() + "' --data-dir '" + (dir / "data").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  backend::Image got, want;
  std::string error;
  ASSERT_TRUE(backend::ReadPng(shot.string(), &got, &error)) << error;
  const std::string ref = (fs::path(TRAWL_SOURCE_DIR) / "tests/app/reference/demo_content.png").string();
  if (std::getenv("TRAWL_UPDATE_REFERENCES")) {
    ASSERT_TRUE(backend::WritePng(ref, got, &error)) << error;
  }
  ASSERT_TRUE(backend::ReadPng(ref, &want, &error)) << error;
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  // The water moves with real time, so allow a small share of pixels to differ.
  size_t differing = 0;
  for (size_t i = 0; i < got.rgba.size(); i += 4) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(got.rgba[i + c]) - int(want.rgba[i + c])) > 32) {
        ++differing;
        break;
      }
  }
  double share = double(differing) / (got.rgba.size() / 4);
  EXPECT_LT(share, 0.05) << "see " << shot;
  if (share < 0.05) fs::remove_all(dir);
}

}  // namespace
}  // namespace trawl
