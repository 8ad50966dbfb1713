#pragma once
// One hidden window shared by the render tests of a binary (opening GL is the
// slow part), a content folder of our own with a small sprite atlas so the
// pictures do not change when the game's art does, and loose comparison
// against committed reference pictures.
//
// TRAWL_UPDATE_REFERENCES=1 rewrites the references from what is drawn now.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/png_image.h"
#include "backend/window.h"
#include "platform/render_data.h"

namespace trawl::backend::testing {

// Canvas size for a screen, matching width and height equally against the
// 1080x1920 reference as the engine does.
glm::vec2 CanvasFor(glm::ivec2 screen);

// Writes a small sprite atlas (white, panel, button, circle, coin, toggle_knob,
// pill: names as in the game's atlas)
// into `contentDir`/Sprites and models (a green triangle, a broken file, and
// green squares with a red far twin and with a broken one) into `contentDir`/Models.
void WriteTestContent(const std::string& contentDir);

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 public:
  static void CloseWindow();

 protected:
  void SetUp() override;
  void TearDown() override;

  // Resizes the window (screen units) and waits until the drawable follows.
  static bool ResizeTo(int width, int height);
  static Image Draw(const RenderFrame& frame);
  static std::string ContentDir();

  static std::unique_ptr<Window> window;
  static std::string skipReason;
  std::vector<std::string> errors;  // errors the backend logged during the test
};

// The same window drawing its screen cameras at the render scale the test's
// parameter names (1: full size), back at full size afterwards.
class ScaledRenderTest : public RenderTest, public ::testing::WithParamInterface<float> {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    if (window) window->SetRenderScale(glm::vec2(GetParam()));
  }
  void TearDown() override {
    if (window) window->SetRenderScale(glm::vec2(1));
    RenderTest::TearDown();
  }
};

// Share of pixels whose channels differ by more than `tolerance` (0..255).
double DifferingShare(const Image& a, const Image& b, int tolerance);
// Compares with tests/backend/reference/<name>.png; always saves the picture
// drawn (and a difference map on failure) under the build tree.
// At most `share` of the pixels may differ from the reference by more than
// `tolerance` in any channel.
void ExpectMatchesReference(const Image& image, const std::string& name, int tolerance = 24, double share = 0.03);

}  // namespace trawl::backend::testing
