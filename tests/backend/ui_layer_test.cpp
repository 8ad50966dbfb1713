// Laying the UI over the view from a kept picture of it: when the picture is
// drawn and used, that any change is drawn straight away, and that a frame
// laid from the picture looks as one drawn afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "backend/render_fixture.h"
#include "backend/ui_frames.h"
#include "backend/ui_layer.h"

namespace trawl::backend::testing {
namespace {
// Its own names: the suites share translation units.
namespace ui_layer {

using Plan = UiLayer::Plan;

glm::mat4 At(glm::vec3 p, glm::vec3 s = glm::vec3(1)) { return glm::scale(glm::translate(glm::mat4(1), p), s); }

// A menu's UI over moving water: an opaque card with a nine-sliced panel, a
// see-through strip, a label and a button with its caption.
RenderFrame Menu(float time) {
  RenderFrame f;
  // Only the clock depends on the argument, so any two menus have the same UI over different
  // water, and a test can change the view alone.
  f.lighting.time = time;
  f.canvasSize = CanvasFor({540, 960});
  CameraView c;
  c.position = {0, 6, -6};
  c.rotation = glm::quat(glm::radians(glm::vec3(30, 0, 0)));
  c.draws.push_back({"prim:plane", At({0, 0, 20}, {10, 1, 10}), Color::FromHex(0xFFFFFF), MaterialKind::Water});
  f.cameras.push_back(c);
  AddQuad(f, 60, 400, 440, 380, 0xFFFFFF, 1, "panel", true);
  AddQuad(f, 0, 60, 1080, 120, 0x202040, 0.45f);
  AddText(f, 80, 440, 400, 120, "INCOME", 56, 0x303040, true);
  AddQuad(f, 280, 1500, 520, 160, 0x30C050);
  AddText(f, 280, 1500, 520, 160, "PLAY", 80, 0xFFFFFF, true).outlineWidth = 3;
  return f;
}
// Places in f.ui, which follow the order of the Add calls in Menu: 0 is the panel, 1 the strip. A
// widget added before these shifts them.
constexpr size_t kLabel = 2, kButton = 3, kCaption = 4;

// Shows the same frame kSettleFrames + 1 times and returns the last plan. On a layer with nothing
// kept that is Redraw, since the frames before it only establish that the UI is still.
Plan Settle(UiLayer& layer, const RenderFrame& f) {
  Plan plan = Plan::DrawDirect;
  for (int i = 0; i <= UiLayer::kSettleFrames; ++i) plan = layer.Next(f, {540, 960});
  return plan;
}

// The first frame already counts as still, so kSettleFrames frames are drawn direct, the next one
// draws the picture and later ones reuse it.
TEST(UiLayer, KeepsTheUiOnceItHasHeldStill) {
  UiLayer layer;
  const RenderFrame f = Menu(0);
  for (int i = 0; i < UiLayer::kSettleFrames; ++i) EXPECT_EQ(layer.Next(f, {540, 960}), Plan::DrawDirect);
  EXPECT_EQ(layer.Next(f, {540, 960}), Plan::Redraw);
  // The clock moves the water under it, not the UI.
  EXPECT_EQ(layer.Next(Menu(5), {540, 960}), Plan::Reuse);
  EXPECT_EQ(layer.Next(Menu(6), {540, 960}), Plan::Reuse);
  // Without Forget this same UI would go on being reused; after it the count starts over and
  // settling ends in Redraw again.
  layer.Forget();
  EXPECT_EQ(Settle(layer, f), Plan::Redraw);
}

struct Change {
  const char* what;
  std::function<void(RenderFrame&, glm::ivec2&)> apply;
};

// Shared by the plan test and the picture test. Each entry must alter something Next compares, and
// all but the last two must also alter pixels.
const Change kChanges[] = {
    {"a label's text", [](RenderFrame& f, glm::ivec2&) { f.ui[kLabel].text.runs[0].text = "SIZE"; }},
    {"a button moved", [](RenderFrame& f, glm::ivec2&) { SetRect(f.ui[kButton].quad.corners, 300, 1480, 520, 160); }},
    {"a colour", [](RenderFrame& f, glm::ivec2&) { f.ui[kButton].quad.color = Color::FromHex(0xC03030); }},
    {"a fading caption", [](RenderFrame& f, glm::ivec2&) { f.ui[kCaption].text.runs[0].color.a = 0.9f; }},
    {"a sprite", [](RenderFrame& f, glm::ivec2&) { f.ui[0].quad.sprite = "coin"; }},
    {"a fill's step", [](RenderFrame& f, glm::ivec2&) {
       f.ui[kButton].quad.fill = FillMethod::Horizontal;
       f.ui[kButton].quad.fillAmount = 0.6f;
     }},
    {"a widget shown", [](RenderFrame& f, glm::ivec2&) { AddQuad(f, 900, 40, 120, 120, 0xF0C020); }},
    {"the canvas", [](RenderFrame& f, glm::ivec2&) { f.canvasSize = {1080, 1800}; }},
    {"the screen", [](RenderFrame&, glm::ivec2& screen) { screen = {540, 900}; }},
};

TEST(UiLayer, AnyChangeIsDrawnStraightOntoTheView) {
  for (const Change& c : kChanges) {
    SCOPED_TRACE(c.what);
    UiLayer layer;
    const RenderFrame before = Menu(0);
    ASSERT_EQ(Settle(layer, before), Plan::Redraw);
    RenderFrame after = before;
    glm::ivec2 screen{540, 960};
    c.apply(after, screen);
    // The changed frame is the first of a new still stretch, which is why the loop after it starts
    // at 1: kSettleFrames direct frames in all before Redraw.
    EXPECT_EQ(layer.Next(after, screen), Plan::DrawDirect);
    // Held still again, it is kept again; and going back is a change too.
    for (int i = 1; i < UiLayer::kSettleFrames; ++i) EXPECT_EQ(layer.Next(after, screen), Plan::DrawDirect);
    EXPECT_EQ(layer.Next(after, screen), Plan::Redraw);
    EXPECT_EQ(layer.Next(before, {540, 960}), Plan::DrawDirect);
  }
}

TEST(UiLayer, WhatCannotBeKeptIsAlwaysDrawn) {
  struct Case {
    const char* what;
    std::function<void(RenderFrame&)> make;
  } cases[] = {
      // A render texture shows whatever its camera drew this frame.
      {"a render texture", [](RenderFrame& f) { AddQuad(f, 0, 0, 200, 200, 0xFFFFFF).texture = "Portrait"; }},
      {"no UI at all", [](RenderFrame& f) { f.ui.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiLayer layer;
    RenderFrame f = Menu(0);
    c.make(f);
    // Twice the kSettleFrames + 1 frames that Settle needs, so a layer that kept such a UI a
    // little late would still be caught.
    for (int i = 0; i < 2 * UiLayer::kSettleFrames + 2; ++i) EXPECT_EQ(layer.Next(f, {540, 960}), Plan::DrawDirect);
  }
}

// Rows bottom first, one byte per pixel, '#' opaque (255), '+' nearly (254).
struct Mask {
  int width, height, stride;
  std::vector<unsigned char> alpha;
  // Takes the width from the first row, so there must be one and the others must be as long.
  // Stride can use width because members are initialised in the order they are declared.
  explicit Mask(std::vector<std::string> rows, int pad = 0)
      : width(static_cast<int>(rows[0].size())), height(static_cast<int>(rows.size())), stride(width + pad) {
    for (const std::string& r : rows) {
      for (char c : r) alpha.push_back(c == '#' ? 255 : c == '+' ? 254 : 0);
      alpha.insert(alpha.end(), static_cast<size_t>(pad), 255);  // past the row: never read
    }
  }
};

// Rectangles are x, y, width, height. A row's run extends the rectangle under it only if it starts
// and ends at the same places; otherwise it begins another.
TEST(OpaqueRects, CoverTheWhollyOpaquePixelsOnce) {
  struct Case {
    const char* what;
    Mask mask;
    // In the case with 2 and 6, the lone pixels at x 0 are too short a run, the 4 by 2 block has
    // area 8 and stays, and the last row's run of 2 has area 2 and goes.
    int minRun, minArea;
    std::vector<glm::ivec4> rects;
  };
  const Case cases[] = {
      {"a block", Mask({"......", "..###.", "..###.", "......"}), 1, 1, {{2, 1, 3, 2}}},
      {"a wider row starts its own", Mask({"..##..", "..##..", ".####."}), 1, 1, {{2, 0, 2, 2}, {1, 2, 4, 1}}},
      {"nearly opaque is not", Mask({"##+##", "##+##"}), 1, 1, {{0, 0, 2, 2}, {3, 0, 2, 2}}},
      {"short runs and small rectangles left out", Mask({"#.####", "#.####", "....##"}), 2, 6, {{2, 0, 4, 2}}},
      {"the padding past a row", Mask({"###", "###"}, 3), 1, 1, {{0, 0, 3, 2}}},
      {"nothing opaque", Mask({"++", ".."}), 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<glm::ivec4> got = OpaqueRects(c.mask.alpha.data(), c.mask.width, c.mask.height, c.mask.stride,
                                              c.minRun, c.minArea);
    // The order of the rectangles does not matter, so both lists are sorted by y, then x. std::tie
    // does the comparing because glm vectors have no operator<.
    auto order = [](const glm::ivec4& a, const glm::ivec4& b) {
      return std::tie(a.y, a.x, a.z, a.w) < std::tie(b.y, b.x, b.z, b.w);
    };
    std::sort(got.begin(), got.end(), order);
    std::vector<glm::ivec4> want = c.rects;
    std::sort(want.begin(), want.end(), order);
    EXPECT_EQ(got, want);
  }
}

// Here the 254 that OpaqueRects turns down is enough to hold a square. Neighbouring squares form a
// run, which grows upwards only over a run of the same extent. In the 5 by 3 mask the last square
// starts at 4, 2 and is cut to 1 by 1.
TEST(HeldTiles, CoverEverySquareThatHoldsAnythingCutAtTheEdges) {
  struct Case {
    const char* what;
    Mask mask;
    std::vector<glm::ivec4> rects;
  };
  // Squares of 2 pixels.
  const Case cases[] = {
      {"one faint pixel holds its whole square", Mask({"....", ".+..", "....", "...."}), {{0, 0, 2, 2}}},
      {"squares past the last whole one are cut", Mask({".....", ".....", "....#"}), {{4, 2, 1, 1}}},
      {"a run of squares grows over the rows above it",
       Mask({"#..#", "....", "#...", "...#"}), {{0, 0, 4, 4}}},
      {"an empty square between two runs", Mask({"#....#", "......"}), {{0, 0, 2, 2}, {4, 0, 2, 2}}},
      {"a wider run above starts its own", Mask({"#...", "....", "#..#", "...."}), {{0, 0, 2, 2}, {0, 2, 4, 2}}},
      {"the padding past a row", Mask({"..", ".."}, 3), {}},
      {"nothing there", Mask({"....", "...."}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<glm::ivec4> got = HeldTiles(c.mask.alpha.data(), c.mask.width, c.mask.height, c.mask.stride, 2);
    auto order = [](const glm::ivec4& a, const glm::ivec4& b) {
      return std::tie(a.y, a.x, a.z, a.w) < std::tie(b.y, b.x, b.z, b.w);
    };
    std::sort(got.begin(), got.end(), order);
    // The wanted lists are not sorted, so each must be written by y, then x.
    EXPECT_EQ(got, c.rects);
  }
}

// The pictures, on the suite's anti-aliased window and at a lower render scale.
class UiLayerPicture : public ScaledRenderTest {
 protected:
  // The frame as it looks with its UI drawn straight on: after another UI
  // nothing of it is kept.
  static Image Fresh(const RenderFrame& f) {
    // Leaving out the last widget makes the UI differ, which needs a frame with at least one.
    // Drawing f after it is then a change, so the window may not use its picture.
    RenderFrame other = f;
    other.ui.pop_back();
    Draw(other);
    Image image = Draw(f);
    EXPECT_FALSE(window->LastReusedUi());
    return image;
  }
  // One frame more than Settle: the direct ones, the redraw and a first reuse, so the next Draw of
  // this UI is laid from the picture. The clock moves meanwhile without breaking the stillness.
  static void SettleOn(const RenderFrame& f) {
    for (int i = 0; i <= UiLayer::kSettleFrames + 1; ++i) {
      RenderFrame g = f;
      g.lighting.time += 0.1f * static_cast<float>(i);
      Draw(g);
    }
  }
};

TEST_P(UiLayerPicture, LaidFromTheKeptPictureLooksAsDrawnAfresh) {
  SettleOn(Menu(1));
  // The same clock as the fresh image, so the water agrees and only the way the UI got there can
  // differ.
  const Image kept = Draw(Menu(3));
  ASSERT_TRUE(window->LastReusedUi());
  const Image fresh = Fresh(Menu(3));
  EXPECT_LT(DifferingShare(kept, fresh, 3), 0.001);
  // The water under it still moves.
  SettleOn(Menu(1));
  // Both images are laid from a kept UI, so what differs here has to come from the view.
  EXPECT_GT(DifferingShare(Draw(Menu(4)), kept, 3), 0.05);
  EXPECT_TRUE(window->LastReusedUi());
}

TEST_P(UiLayerPicture, AChangeIsInTheNextFramesPixels) {
  for (const Change& c : kChanges) {
    glm::ivec2 screen{540, 960};
    RenderFrame after = Menu(2);
    c.apply(after, screen);
    if (screen != glm::ivec2(540, 960) || after.canvasSize != Menu(2).canvasSize) continue;  // not a picture's change
    SCOPED_TRACE(c.what);
    SettleOn(Menu(2));
    const Image old = Draw(Menu(2));
    ASSERT_TRUE(window->LastReusedUi());
    const Image next = Draw(after);
    EXPECT_FALSE(window->LastReusedUi());
    // The first check shows that the change reached the screen at once, the second that nothing of
    // the old picture stayed behind.
    EXPECT_GT(DifferingShare(next, old, 3), 0.0005);
    EXPECT_LT(DifferingShare(next, Fresh(after), 3), 0.001);
  }
}

// The names are spelled out because a test name may not contain the dot of 0.5.
INSTANTIATE_TEST_SUITE_P(Scales, UiLayerPicture, ::testing::Values(1.0f, 0.5f),
                         [](const auto& info) { return info.param == 1.0f ? "FullScale" : "HalfScale"; });

}  // namespace ui_layer
}  // namespace
}  // namespace trawl::backend::testing
