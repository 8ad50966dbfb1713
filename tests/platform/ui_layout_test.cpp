// Rect layout (anchors, pivot, stretch, nesting, parent scale and rotation)
// and the canvas' fit to the window.
#include <algorithm>

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/engine_fixture.h"

namespace trawl {
namespace {

// Checks layout by building small rect trees and comparing their world corners with numbers worked
// out by hand. MakeCanvas gives a laid-out canvas, MakeRect fills in the fields of a child, and
// Bounds turns its corners into a box the expectations can compare. Unless a test changes the
// window, the numbers assume 1080x1920, where one canvas unit is one pixel, the origin is at the
// lower left and y runs up. After a window change the canvas must lay itself out again, by
// UpdateLayout or a frame, before its size can be read.
constexpr float kEps = 1e-3f;

class UiLayoutTest : public test::EngineTest {
 protected:
  // The layout is updated on the spot because most tests here read corners without running a
  // frame.
  Canvas* MakeCanvas() {
    GameObject* go = GameObject::Create("Canvas", nullptr, true);
    Canvas* c = go->AddComponent<Canvas>();
    c->UpdateLayout();
    return c;
  }
  // The cast is unchecked, so the object must have been created with the third Create argument
  // true, as MakeCanvas and MakeRect do.
  static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
  // With equal anchors, size is the rect's own size. With anchors apart, it is added to the span
  // between them, so a negative size acts as an inset.
  static RectTransform* MakeRect(const char* name, Transform* parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                                 glm::vec2 pos, glm::vec2 size) {
    RectTransform* r = Rect(GameObject::Create(name, parent, true));
    r->anchorMin = aMin;
    r->anchorMax = aMax;
    r->pivot = pivot;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
  }
  // Lower-left and upper-right of the corners' bounding box.
  static std::pair<glm::vec2, glm::vec2> Bounds(const RectTransform* r) {
    glm::vec2 c[4];
    r->GetWorldCorners(c);
    // Starts from a real corner, not from zero, so a rect far from the origin isn't stretched to
    // include it. Taking the minimum and maximum also makes the corner order irrelevant, which
    // matters once a rect is rotated.
    glm::vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return {lo, hi};
  }
};

// A macro, so a failure is reported at the test's own line. The do/while makes it a single
// statement. Both arguments are evaluated twice, once per axis, so they must not have side
// effects.
#define EXPECT_VEC2(a, b)                       \
  do {                                          \
    EXPECT_NEAR((a).x, (b).x, kEps) << #a;      \
    EXPECT_NEAR((a).y, (b).y, kEps) << #a;      \
  } while (0)

struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, position, size;
  glm::vec2 lowerLeft, upperRight;  // in canvas space (1080x1920 window)
};

// The uneven insets show the whole rule: the anchors span 1080, sizeDelta -20 leaves a width of
// 1060, and the position moves the centre to 540 + 5 = 545. The edges are then 545 - 530 = 15 and
// 545 + 530 = 1075.
TEST_F(UiLayoutTest, AnchorsPivotAndStretchPlaceTheRect) {
  const LayoutCase cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910}, {640, 1010}},
      {"centred, moved", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, -40}, {200, 100}, {470, 870}, {670, 970}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
      {"top-right with margin", {1, 1}, {1, 1}, {1, 1}, {-48, -48}, {100, 100}, {932, 1772}, {1032, 1872}},
      {"left pivot", {.5f, .5f}, {.5f, .5f}, {0, .5f}, {0, 0}, {100, 100}, {540, 910}, {640, 1010}},
      {"full stretch, insets", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -40}, {10, 20}, {1070, 1900}},
      {"full stretch, uneven insets", {0, 0}, {1, 1}, {.5f, .5f}, {5, 0}, {-20, 0}, {15, 0}, {1075, 1920}},
      {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 200}, {0, 1720}, {1080, 1920}},
      {"left half", {0, 0}, {.5f, 1}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {540, 1920}},
  };
  Canvas* canvas = MakeCanvas();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rects of earlier cases stay under the canvas. That does no harm, since a rect is placed
    // from its parent and not from its siblings.
    RectTransform* r = MakeRect(c.name, canvas->transform(), c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    auto [lo, hi] = Bounds(r);
    EXPECT_VEC2(lo, c.lowerLeft);
    EXPECT_VEC2(hi, c.upperRight);
    // rect() can be compared with the canvas-space box because nothing in this table is scaled or
    // rotated.
    EXPECT_NEAR(r->rect().width, c.upperRight.x - c.lowerLeft.x, kEps);
    EXPECT_NEAR(r->rect().height, c.upperRight.y - c.lowerLeft.y, kEps);
  }
}

TEST_F(UiLayoutTest, NestedRectsFollowTheirParent) {
  Canvas* canvas = MakeCanvas();
  // Centred at (640, 960), so it covers 440..840 by 760..1160. Inner then loses 10 on each side.
  RectTransform* panel = MakeRect("Panel", canvas->transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 0}, {400, 400});
  RectTransform* inner = MakeRect("Inner", panel, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20});
  // Hangs from Inner's lower-right corner at (830, 770). The offset puts its own lower-right
  // corner at (825, 775), and it grows left by 50 and up by 30.
  RectTransform* corner = MakeRect("Corner", inner, {1, 0}, {1, 0}, {1, 0}, {-5, 5}, {50, 30});
  auto [ilo, ihi] = Bounds(inner);
  EXPECT_VEC2(ilo, glm::vec2(450, 770));
  EXPECT_VEC2(ihi, glm::vec2(830, 1150));
  auto [clo, chi] = Bounds(corner);
  EXPECT_VEC2(clo, glm::vec2(775, 775));
  EXPECT_VEC2(chi, glm::vec2(825, 805));

  // Moving the parent carries the whole subtree.
  panel->anchoredPosition = {0, 0};
  // Read without a frame in between: the corners have to follow the parent's fields as they are
  // now. The panel moved left by 100, so 775 becomes 675.
  auto [clo2, chi2] = Bounds(corner);
  EXPECT_VEC2(clo2, glm::vec2(675, 775));
  EXPECT_VEC2(chi2, glm::vec2(725, 805));
}

TEST_F(UiLayoutTest, ParentScaleAndRotationReachTheCorners) {
  Canvas* canvas = MakeCanvas();
  // Doubled about its centre pivot, the 100-unit square covers 440..640 by 860..1060. The child
  // starts at the upper-right corner, and its 10 units become 20.
  RectTransform* scaled = MakeRect("Scaled", canvas->transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
  scaled->localScale = Vec3(2);
  RectTransform* child = MakeRect("Child", scaled, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {10, 10});
  auto [lo, hi] = Bounds(child);
  EXPECT_VEC2(lo, glm::vec2(640, 1060));
  EXPECT_VEC2(hi, glm::vec2(660, 1080));

  RectTransform* turned = MakeRect("Turned", canvas->transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100});
  // A quarter turn about the centre swaps the extents: 200x100 becomes 100 wide and 200 high
  // around (540, 960).
  turned->SetLocalEulerAngles({0, 0, 90});
  auto [tlo, thi] = Bounds(turned);
  EXPECT_VEC2(tlo, glm::vec2(490, 860));
  EXPECT_VEC2(thi, glm::vec2(590, 1060));
}

TEST_F(UiLayoutTest, WorldPositionWritesMoveTheAnchoredPosition) {
  Canvas* canvas = MakeCanvas();
  // Anchored at the canvas origin with scale 1, so the pivot's world position and anchoredPosition
  // are the same numbers.
  RectTransform* r = MakeRect("R", canvas->transform(), {0, 0}, {0, 0}, {.5f, .5f}, {50, 50}, {100, 100});
  r->SetPosition(Vec3(300, 400, 0));
  EXPECT_VEC2(r->anchoredPosition, glm::vec2(300, 400));
  EXPECT_VEC2(glm::vec2(r->position()), glm::vec2(300, 400));
}

// The expected size is the screen divided by the scale, for example 540 / 0.625 = 864 and 1200 /
// 0.625 = 1920.
struct ScaleCase {
  glm::ivec2 screen;
  float match;
  float scale;
  glm::vec2 size;
};

TEST_F(UiLayoutTest, CanvasFitsTheWindow) {
  const ScaleCase cases[] = {
      {{540, 960}, .5f, .5f, {1080, 1920}},
      {{1080, 1920}, .5f, 1, {1080, 1920}},
      {{800, 800}, .5f, 800.0f / 1440.0f, {1440, 1440}},  // geometric mean of 800/1080 and 800/1920
      {{1920, 1080}, .5f, 1, {1920, 1080}},                // landscape: the two ratios cancel out
      {{540, 1200}, 0, .5f, {1080, 2400}},                 // width only
      {{540, 1200}, 1, .625f, {864, 1920}},                // height only
  };
  Canvas* canvas = MakeCanvas();
  // Pinned to the upper-right corner, so its upper-right point shows whether children follow each
  // new canvas size.
  RectTransform* corner = MakeRect("TopRight", canvas->transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    engine->SetScreenSize(c.screen);
    canvas->matchWidthOrHeight = c.match;
    Frames(1);  // the canvas picks the new size up by itself
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_VEC2(canvas->size(), c.size);
    auto [lo, hi] = Bounds(static_cast<RectTransform*>(canvas->transform()));
    EXPECT_VEC2(lo, glm::vec2(0, 0));
    EXPECT_VEC2(hi, c.size);
    auto [clo, chi] = Bounds(corner);
    EXPECT_VEC2(chi, c.size);
  }
}

TEST_F(UiLayoutTest, ScreenAndCanvasPointsConvert) {
  // Set before the canvas is made, so its first layout already uses scale 0.5. Screen y runs down:
  // pixel (135, 240) is 720 above the bottom, which gives (270, 1440).
  engine->SetScreenSize({540, 960});
  Canvas* canvas = MakeCanvas();
  EXPECT_VEC2(canvas->ScreenToCanvas({0, 0}), glm::vec2(0, 1920));      // top-left of the window
  EXPECT_VEC2(canvas->ScreenToCanvas({540, 960}), glm::vec2(1080, 0));  // bottom-right
  EXPECT_VEC2(canvas->ScreenToCanvas({135, 240}), glm::vec2(270, 1440));
  // Fractions on purpose: rounding to whole pixels on the way would show up in the round trip.
  glm::vec2 p{123.5f, 456.25f};
  EXPECT_VEC2(canvas->ScreenToCanvas(canvas->CanvasToScreen(p)), p);
}

TEST_F(UiLayoutTest, BrokenSizesKeepAFiniteScale) {
  // A zero window or reference size has no usable ratio, so the scale falls back to exactly 1.
  // This keeps divisions by the scale finite.
  EXPECT_EQ(Canvas::ScaleFor({0, 0}, {1080, 1920}, .5f), 1.0f);
  EXPECT_EQ(Canvas::ScaleFor({540, 960}, {0, 1920}, .5f), 1.0f);
  EXPECT_NEAR(Canvas::ScaleFor({540, 960}, {1080, 1920}, 7.0f), 0.5f, 1e-6f);  // match clamped to 1
}

TEST_F(UiLayoutTest, MainIsTheHighestSortingOrder) {
  Canvas* a = MakeCanvas();
  Canvas* b = MakeCanvas();
  b->sortingOrder = 5;
  EXPECT_EQ(Canvas::Main(), b);
  // A canvas that is switched off drops out of both Main and ActiveRoots, whatever its order.
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Canvas::Main(), a);
  auto roots = Canvas::ActiveRoots();
  // Has to stop the test on failure, because the next line indexes the list.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0], a);
}

}  // namespace
}  // namespace trawl
