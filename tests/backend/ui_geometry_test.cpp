#include "backend/ui_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "platform/ui/image.h"
#include "support/param_name.h"

namespace trawl::backend {
namespace {

UiImage Rect(float x, float y, float w, float h) {
  UiImage im;
  im.corners[0] = {x, y};
  im.corners[1] = {x + w, y};
  im.corners[2] = {x + w, y + h};
  im.corners[3] = {x, y + h};
  return im;
}

float Area(const std::vector<UiVertex>& v) {
  float a = 0;
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    glm::vec2 p = v[i].position, q = v[i + 1].position, r = v[i + 2].position;
    a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

bool Covers(const std::vector<UiVertex>& v, glm::vec2 pt) {
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    glm::vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
    auto side = [&](glm::vec2 p, glm::vec2 q) { return (q.x - p.x) * (pt.y - p.y) - (q.y - p.y) * (pt.x - p.x); };
    float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

// The texture coordinate drawn at a point (from the triangle that holds it).
glm::vec2 UvAt(const std::vector<UiVertex>& v, glm::vec2 pt) {
  for (size_t i = 0; i + 2 < v.size(); i += 3) {
    glm::vec2 a = v[i].position, b = v[i + 1].position, c = v[i + 2].position;
    float den = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::abs(den) < 1e-9f) continue;
    float l1 = ((b.y - c.y) * (pt.x - c.x) + (c.x - b.x) * (pt.y - c.y)) / den;
    float l2 = ((c.y - a.y) * (pt.x - c.x) + (a.x - c.x) * (pt.y - c.y)) / den;
    float l3 = 1 - l1 - l2;
    if (l1 >= -1e-4f && l2 >= -1e-4f && l3 >= -1e-4f) return v[i].uv * l1 + v[i + 1].uv * l2 + v[i + 2].uv * l3;
  }
  return glm::vec2(-1);
}

TEST(UiGeometry, PlainQuadIsTwoTrianglesOverTheRect) {
  std::vector<UiVertex> v;
  UiImage im = Rect(10, 20, 100, 50);
  im.color = {1, 0, 0, 0.5f};
  AppendImage(im, &v);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(Area(v), 5000);
  EXPECT_EQ(v[0].color, glm::vec4(1, 0, 0, 0.5f));
  EXPECT_NEAR(UvAt(v, {10, 20}).x, 0, 1e-4);
  EXPECT_NEAR(UvAt(v, {110, 70}).y, 1, 1e-4);
}

TEST(UiGeometry, NineSliceKeepsBordersAtTheirPixelSize) {
  // A 40x40 sprite with 10-texel borders (uv 0..1), drawn 200x100 with 20 px borders.
  UiImage im = Rect(0, 0, 200, 100);
  im.borderPixels = {20, 20, 20, 20};
  im.borderUv = {0.25f, 0.25f, 0.25f, 0.25f};
  std::vector<UiVertex> v;
  AppendImage(im, &v);
  EXPECT_EQ(v.size(), 9u * 6u);
  EXPECT_NEAR(Area(v), 20000, 1e-2);
  // Corners keep their texels, the middle stretches.
  EXPECT_NEAR(UvAt(v, {10, 10}).x, 0.125f, 1e-4);
  EXPECT_NEAR(UvAt(v, {20, 50}).x, 0.25f, 1e-4);
  EXPECT_NEAR(UvAt(v, {100, 50}).x, 0.5f, 1e-4);
  EXPECT_NEAR(UvAt(v, {180, 50}).x, 0.75f, 1e-4);
  EXPECT_NEAR(UvAt(v, {190, 90}).y, 0.875f, 1e-4);
}

TEST(UiGeometry, NineSliceBordersShrinkWhenTheImageIsSmaller) {
  UiImage im = Rect(0, 0, 30, 100);
  im.borderPixels = {20, 20, 40, 20};  // left + right = 60 > 30
  im.borderUv = {0.25f, 0.25f, 0.25f, 0.25f};
  std::vector<UiVertex> v;
  AppendImage(im, &v);
  EXPECT_NEAR(Area(v), 3000, 1e-2);
  // The left border takes its share (20 of 60) of the width: 10 px.
  EXPECT_NEAR(UvAt(v, {10, 50}).x, 0.25f, 1e-4);
}

struct FillCase {
  FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  glm::vec2 inside, outside;  // points of a 100x100 quad
  float area;
};

std::string FillDescription(const FillCase& c) {
  std::ostringstream s;
  s << EnumNames<FillMethod>::names[static_cast<int>(c.method)] << " from origin " << c.origin << " "
    << (c.clockwise ? "clockwise" : "anticlockwise") << " " << c.amount * 100 << " percent";
  return s.str();
}
void PrintTo(const FillCase& c, std::ostream* os) { *os << FillDescription(c) << ": area " << c.area; }

class UiFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(UiFill, ShowsTheRightPart) {
  const FillCase& c = GetParam();
  UiImage im = Rect(0, 0, 100, 100);
  im.fill = c.method;
  im.fillOrigin = c.origin;
  im.fillClockwise = c.clockwise;
  im.fillAmount = c.amount;
  std::vector<UiVertex> v;
  AppendImage(im, &v);
  EXPECT_NEAR(Area(v), c.area, 0.5f);
  if (c.area > 0) {
    EXPECT_TRUE(Covers(v, c.inside));
  }
  EXPECT_FALSE(Covers(v, c.outside));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiFill,
    ::testing::Values(
        FillCase{FillMethod::Horizontal, 0, true, 0.25f, {10, 50}, {40, 50}, 2500},
        FillCase{FillMethod::Horizontal, 1, true, 0.25f, {90, 50}, {60, 50}, 2500},
        FillCase{FillMethod::Vertical, 0, true, 0.3f, {50, 90}, {50, 60}, 3000},  // from the bottom
        FillCase{FillMethod::Vertical, 1, true, 0.3f, {50, 10}, {50, 40}, 3000},  // from the top
        // Radial from the top, clockwise on screen: a quarter is the top-right corner.
        FillCase{FillMethod::Radial360, 2, true, 0.25f, {80, 20}, {20, 20}, 2500},
        FillCase{FillMethod::Radial360, 2, false, 0.25f, {20, 20}, {80, 20}, 2500},
        // From the bottom, clockwise, a quarter is the bottom-left; from the left, the top-left.
        FillCase{FillMethod::Radial360, 0, true, 0.25f, {20, 80}, {80, 80}, 2500},
        FillCase{FillMethod::Radial360, 3, true, 0.25f, {20, 20}, {20, 80}, 2500},
        FillCase{FillMethod::Radial360, 1, true, 0.5f, {50, 90}, {50, 10}, 5000},
        // Past the corners the sweep is not linear in angle, but eighths are exact.
        FillCase{FillMethod::Radial360, 2, true, 0.625f, {20, 90}, {10, 40}, 6250},
        FillCase{FillMethod::Radial360, 2, true, 0.0f, {50, 50}, {80, 20}, 0},
        FillCase{FillMethod::Radial360, 2, true, 1.0f, {1, 1}, {-1, 50}, 10000},
        FillCase{FillMethod::Horizontal, 0, true, 1.5f, {99, 50}, {101, 50}, 10000}),
    [](const auto& info) { return test::ParamName(FillDescription(info.param)); });

TEST(UiGeometry, RotatedImagesSliceInTheirOwnFrame) {
  // The same 200x100 rect turned a quarter: the left border now runs along the top.
  UiImage im;
  im.corners[0] = {100, 0};
  im.corners[1] = {100, 200};
  im.corners[2] = {0, 200};
  im.corners[3] = {0, 0};
  im.borderPixels = {20, 20, 20, 20};
  im.borderUv = {0.25f, 0.25f, 0.25f, 0.25f};
  std::vector<UiVertex> v;
  AppendImage(im, &v);
  EXPECT_NEAR(UvAt(v, {50, 10}).x, 0.125f, 1e-4);
  EXPECT_NEAR(UvAt(v, {50, 100}).x, 0.5f, 1e-4);
}

}  // namespace
}  // namespace trawl::backend
