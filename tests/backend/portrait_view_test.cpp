/*
 * Checks how PortraitView places a 9:16 view in a window and how window coordinates map into that
 * view. A table of window sizes covers the placement, and a separate test covers the pointer.
 */
#include "backend/portrait_view.h"

#include <gtest/gtest.h>

namespace trawl::backend {
namespace {

struct ViewCase {
  const char* name;
  glm::ivec2 drawable, offset, size;
};

class PortraitViewTest : public ::testing::TestWithParam<ViewCase> {};

TEST_P(PortraitViewTest, KeepsA916ViewCentredWhenTheWindowIsWider) {
  const ViewCase& c = GetParam();
  ViewRect v = PortraitView(c.drawable);
  EXPECT_EQ(v.offset, c.offset);
  EXPECT_EQ(v.size, c.size);
  // Covers should hold only when the view fills the drawable. The 0x0 window gets a 1x1 view, so
  // there it is false.
  EXPECT_EQ(v.Covers(c.drawable), c.offset == glm::ivec2(0) && c.size == c.drawable);
}

// For 1280x800 the width is 800 * 9 / 16 = 450 and the offset (1280 - 450) / 2 = 415. At height
// 1080 the width 607.5 rounds to 608.
INSTANTIATE_TEST_SUITE_P(
    Windows, PortraitViewTest,
    ::testing::Values(ViewCase{"Default540x960", {540, 960}, {0, 0}, {540, 960}},
                      ViewCase{"Landscape1280x800", {1280, 800}, {415, 0}, {450, 800}},
                      ViewCase{"Fullscreen1280x1024", {1280, 1024}, {352, 0}, {576, 1024}},
                      ViewCase{"Fullscreen1920x1080", {1920, 1080}, {656, 0}, {608, 1080}},
                      ViewCase{"TallerThanPortrait", {540, 1200}, {0, 0}, {540, 1200}},
                      ViewCase{"Square", {800, 800}, {175, 0}, {450, 800}},
                      ViewCase{"Degenerate", {0, 0}, {0, 0}, {1, 1}}),
    [](const ::testing::TestParamInfo<ViewCase>& info) { return std::string(info.param.name); });

TEST(PortraitView, PointerCoordinatesAreTheViews) {
  ViewRect v = PortraitView({1280, 800});
  EXPECT_EQ(v.ToView({640, 400}), glm::vec2(225, 400)) << "the window's centre is the view's";
  EXPECT_EQ(v.ToView({415, 10}), glm::vec2(0, 10));
  // Positions outside are not clamped, so a caller can tell a click on the backdrop from one on
  // the view's edge.
  EXPECT_LT(v.ToView({100, 10}).x, 0) << "on the backdrop: left of the view";
}

}  // namespace
}  // namespace trawl::backend
