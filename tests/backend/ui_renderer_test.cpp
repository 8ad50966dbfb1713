// The UI as drawn: every widget kind against a reference, text legibility
// against SDL_ttf's own rendering, batching, and the canvas under resizing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "backend/demo_scene.h"
#include "backend/font_cache.h"
#include "backend/portrait_view.h"
#include "backend/render_fixture.h"
#include "backend/ui_frames.h"
#include "support/param_name.h"

namespace trawl::backend::testing {
namespace {

using UiRender = RenderTest;

constexpr uint32_t kDark = 0x243447;

// The camera has no draws, so the UI lies on one flat colour and the pixel tests can tell the two
// apart.
RenderFrame Backdrop(glm::ivec2 screen, uint32_t rgb = 0xBDEBFF) {
  RenderFrame f;
  f.canvasSize = CanvasFor(screen);
  CameraView cam;
  cam.clearColor = Color::FromHex(rgb);
  f.cameras.push_back(cam);
  return f;
}

TEST_F(UiRender, WidgetGalleryMatchesItsReference) {
  Image image = Draw(MakeDemoUi(CanvasFor(window->ScreenSize())));
  ExpectMatchesReference(image, "ui_widgets");
}

// Bounds of the pixels found, both ends inclusive, so a width is hi - lo + 1. The start values are
// inside out so that the first pixel sets both; with none found they mean nothing, so ask Empty
// first.
struct Box {
  glm::ivec2 lo{1 << 30}, hi{-1};
  int count = 0;
  bool Empty() const { return count == 0; }
};

// Pixels darker than `threshold` (red channel) inside [from, to).
Box DarkPixels(const Image& im, int threshold, glm::ivec2 from = {0, 0}, glm::ivec2 to = {1 << 30, 1 << 30}) {
  Box b;
  // Cuts the open-ended default down to the image. The start is not cut, so it may not be
  // negative.
  to = glm::min(to, glm::ivec2(im.width, im.height));
  for (int y = from.y; y < to.y; ++y) {
    for (int x = from.x; x < to.x; ++x) {
      if (im.Pixel(x, y)[0] < threshold) {
        b.lo = glm::min(b.lo, glm::ivec2(x, y));
        b.hi = glm::max(b.hi, glm::ivec2(x, y));
        ++b.count;
      }
    }
  }
  return b;
}

TEST_F(UiRender, TextIsLegibleWhereItShouldBe) {
  // "HIDDEN" at 112 canvas px is 56 window px here; SDL_ttf draws the same
  // word directly for comparison (a word without kerning pairs, which SDL_ttf
  // would not apply).
  RenderFrame f = Backdrop(window->ScreenSize(), 0xFFFFFF);
  // At half scale the rect's corner at 100, 600 lands on window pixel 50, 300, where the reference
  // word is laid below.
  AddText(f, 100, 600, 880, 300, "HIDDEN", 112, 0x000000, true, TextAlign::UpperLeft);
  Image im = Draw(f);
  Box ink = DarkPixels(im, 128);
  ASSERT_FALSE(ink.Empty()) << "no text was drawn";

  FontCache fonts;
  std::string error;
  ASSERT_TRUE(fonts.Open(&error)) << error;
  const FontFace* face = fonts.Face(true, 56);
  SDL_Surface* s = TTF_RenderUTF8_Blended(face->font, "HIDDEN", SDL_Color{0, 0, 0, 255});
  // Converted to ARGB with alpha in the top byte, so that the shift by 24 below reads coverage
  // whatever layout SDL_ttf returned.
  SDL_Surface* ref = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  Box expected;
  int overlap = 0;
  for (int y = 0; y < ref->h; ++y) {
    // Pitch is in bytes and may be more than 4 * w, so the row is found before the cast to pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ref->pixels) + y * ref->pitch);
    for (int x = 0; x < ref->w; ++x) {
      // The same cut as for the drawn ink: coverage 128 of black on white leaves 255 - 128 = 127,
      // just under the 128 used there.
      if ((row[x] >> 24) < 128) continue;
      glm::ivec2 p(50 + x, 300 + y);  // the rect's top-left in window pixels
      expected.lo = glm::min(expected.lo, p);
      expected.hi = glm::max(expected.hi, p);
      ++expected.count;
      if (p.x < im.width && p.y < im.height && im.Pixel(p.x, p.y)[0] < 128) ++overlap;
    }
  }
  SDL_FreeSurface(ref);
  SDL_FreeSurface(s);
  // Lets a corner be off by one pixel both ways, a distance of about 1.41.
  EXPECT_LE(glm::length(glm::vec2(ink.lo - expected.lo)), 1.5f);
  EXPECT_LE(glm::length(glm::vec2(ink.hi - expected.hi)), 1.5f);
  // Shared pixels over pixels in either. With 1000 in each and 950 shared it is 950 / 1050, about
  // 0.905, and passes; with 940 shared it is 940 / 1060, about 0.887, and fails. The cast keeps
  // this from being a whole-number division.
  const double iou = static_cast<double>(overlap) / (ink.count + expected.count - overlap);
  EXPECT_GT(iou, 0.9) << "the letters do not match SDL_ttf's";
  // Crisp, dark-on-light: solid black strokes, and a clean white around them.
  Box solid = DarkPixels(im, 20);
  // Soft edge pixels count as ink but not as solid, so blurred letters would fall below 70
  // percent.
  EXPECT_GT(solid.count, ink.count * 7 / 10);
  EXPECT_EQ(im.Pixel(ink.lo.x - 3, ink.lo.y - 3)[0], 255);
  EXPECT_GT(ink.hi.y - ink.lo.y + 1, 38) << "caps of a 56 px bold font stand about 40 px tall";
  EXPECT_LT(ink.hi.y - ink.lo.y + 1, 44);
}

TEST_F(UiRender, OutlinesSurroundTheLetters) {
  RenderFrame f = Backdrop(window->ScreenSize(), 0xFFFFFF);
  UIText& t = AddText(f, 100, 600, 880, 300, "I", 160, 0xFFFFFF, true);
  t.outlineColor = Color::FromHex(0x000000);
  t.outlineWidth = 8;  // 4 window px
  Image im = Draw(f);
  Box dark = DarkPixels(im, 64);
  ASSERT_FALSE(dark.Empty());
  // The white stem inside a dark ring: scanning across the middle row gives
  // dark, then white, then dark.
  int y = (dark.lo.y + dark.hi.y) / 2;
  // One letter per stretch of colour: greys at the edges are skipped and repeats folded. The scan
  // starts and ends 4 pixels outside the ring, so the background gives the outer two w.
  std::string pattern;
  for (int x = dark.lo.x - 4; x <= dark.hi.x + 4; ++x) {
    char c = im.Pixel(x, y)[0] < 64 ? 'd' : im.Pixel(x, y)[0] > 192 ? 'w' : '.';
    if (c != '.' && (pattern.empty() || pattern.back() != c)) pattern += c;
  }
  EXPECT_EQ(pattern, "wdwdw");
}

struct UiBatchCase {
  const char* what;
  std::function<void(RenderFrame&)> fill;
  int drawCalls;
};

// GoogleTest finds this through the type's namespace and uses it to show the parameter in a
// failure, instead of dumping its bytes.
void PrintTo(const UiBatchCase& c, std::ostream* os) { *os << c.what << " (draw calls: " << c.drawCalls << ")"; }

class UiDrawCalls : public RenderTest, public ::testing::WithParamInterface<UiBatchCase> {};

TEST_P(UiDrawCalls, GoOutAsOneBatchUntilARenderTextureComesBetween) {
  // No camera is added, so the view adds nothing to the count, which can then be as low as 0.
  RenderFrame f;
  f.canvasSize = CanvasFor(window->ScreenSize());
  GetParam().fill(f);
  window->Render(f);
  EXPECT_EQ(window->LastDrawCalls(), GetParam().drawCalls) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UiDrawCalls,
    ::testing::Values(
        UiBatchCase{"plain and sprite quads together",
                    [](RenderFrame& f) {
                      // Forty quads switch between no sprite, coin and sliced panel, and the coins
                      // and panels overlap, so one draw call has to hold them all in order.
                      for (int i = 0; i < 20; ++i) {
                        AddQuad(f, 10.0f * i, 10, 50, 50, 0xFF0000);
                        AddQuad(f, 10.0f * i, 100, 50, 50, 0xFFFFFF, 1, i % 2 ? "panel" : "coin", i % 2 == 1);
                      }
                    },
                    1},
        UiBatchCase{"texts together, outlined or not",
                    [](RenderFrame& f) {
                      AddText(f, 0, 0, 500, 100, "one", 40, 0);
                      AddText(f, 0, 100, 500, 100, "two", 56, 0, true).outlineWidth = 4;
                      f.ui.back().text.outlineColor = Color{0, 0, 0, 1};
                      AddQuad(f, 0, 300, 50, 50, 0x00FF00);  // plain colour joins any batch
                      AddText(f, 0, 400, 500, 100, "three", 40, 0);
                    },
                    1},
        UiBatchCase{"sprite, text, sprite",
                    [](RenderFrame& f) {
                      AddQuad(f, 0, 0, 50, 50, 0xFFFFFF, 1, "coin");
                      // The text stands between the two coins in the list, so a single draw call
                      // means that sprites and glyphs share a batch.
                      AddText(f, 0, 100, 500, 100, "1,250", 40, 0);
                      AddQuad(f, 0, 200, 50, 50, 0xFFFFFF, 1, "coin");
                    },
                    1},
        UiBatchCase{"rich text with an inline sprite",
                    [](RenderFrame& f) {
                      AddText(f, 0, 0, 500, 100, "x", 40, 0).runs.push_back({"", Color{}, 22});
                    },
                    1},
        UiBatchCase{"empty and invisible commands",
                    [](RenderFrame& f) {
                      // Neither a text with no letters nor a quad filled to 0 leaves anything to
                      // draw, so not even an empty batch may go out.
                      AddText(f, 0, 0, 500, 100, "", 40, 0);
                      AddQuad(f, 0, 0, 100, 100, 0xFFFFFF).fill = FillMethod::Horizontal;
                      f.ui.back().quad.fillAmount = 0;
                    },
                    0}),
    [](const auto& info) { return test::ParamName(info.param.what); });

struct ResizeCase {
  int width, height;
};

void PrintTo(const ResizeCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class UiResize : public RenderTest, public ::testing::WithParamInterface<ResizeCase> {};

// The canvas always fills the game's view (the whole window, or its 9:16
// middle when the window is wider), scaled the same both ways, so a quad at
// the canvas centre lands at the view's centre with its shape kept.
TEST_P(UiResize, KeepsTheCanvasCentredAndScaled) {
  const auto [windowW, windowH] = GetParam();
  ASSERT_TRUE(ResizeTo(windowW, windowH));
  // For an 800x800 window the view is 450x800, with 175 pixels of side to its left.
  const ViewRect view = PortraitView({windowW, windowH});
  ASSERT_EQ(window->ScreenSize(), view.size);
  RenderFrame f = Backdrop(window->ScreenSize(), 0x000000);
  const glm::vec2 canvas = f.canvasSize;
  // Three quads in pure colours on black, one centred and two in opposite corners, so each can be
  // found by colour alone.
  AddQuad(f, canvas.x / 2 - 100, canvas.y / 2 - 100, 200, 200, 0xFF0000);
  AddQuad(f, 0, 0, 100, 100, 0x00FF00);
  AddQuad(f, canvas.x - 100, canvas.y - 100, 100, 100, 0x0000FF);
  Image whole = Draw(f);
  ASSERT_EQ(whole.width, windowW);
  ASSERT_EQ(whole.height, windowH);
  // The view alone; the graded sides are not the canvas.
  const int w = view.size.x, h = view.size.y;
  // Cut out so that pixel 0, 0 is the canvas's top-left corner and the checks below need no
  // offset.
  Image im;
  im.width = w;
  im.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = whole.Pixel(x + view.offset.x, y + view.offset.y);
      im.rgba.insert(im.rgba.end(), p, p + 4);
    }
  // On 540x960 this is 0.5, so the 200 unit quad should measure 100 pixels.
  const float scale = static_cast<float>(w) / canvas.x;
  EXPECT_NEAR(scale, static_cast<float>(h) / canvas.y, 1e-3f);

  auto box = [&](int r, int g, int b) {
    Box out;
    for (int y = 0; y < im.height; ++y)
      for (int x = 0; x < im.width; ++x) {
        const uint8_t* p = im.Pixel(x, y);
        // Anti-aliased edges count with the side they are nearer to.
        if ((p[0] > 127) == (r > 127) && (p[1] > 127) == (g > 127) && (p[2] > 127) == (b > 127)) {
          out.lo = glm::min(out.lo, glm::ivec2(x, y));
          out.hi = glm::max(out.hi, glm::ivec2(x, y));
          ++out.count;
        }
      }
    return out;
  };
  Box centre = box(255, 0, 0), corner = box(0, 255, 0), far = box(0, 0, 255);
  ASSERT_LT(centre.count, w * h / 2) << "the background must not count";
  ASSERT_FALSE(centre.Empty());
  // The added 1 turns inclusive pixel bounds into edges: 220 to 319 gives 270, the middle of 540.
  glm::vec2 mid = glm::vec2(centre.lo + centre.hi + glm::ivec2(1)) * 0.5f;
  EXPECT_NEAR(mid.x, w / 2.0f, 1.0f);
  EXPECT_NEAR(mid.y, h / 2.0f, 1.0f);
  EXPECT_NEAR(centre.hi.x - centre.lo.x + 1, 200 * scale, 1.5f);
  EXPECT_NEAR(centre.hi.y - centre.lo.y + 1, 200 * scale, 1.5f);
  // No tolerance here: the canvas has to reach the view's very first and last pixel.
  EXPECT_EQ(corner.lo, glm::ivec2(0, 0));
  EXPECT_EQ(far.hi, glm::ivec2(w - 1, h - 1));
}

// One window of 9:16, three wider and one narrower, so the view is tried both as the whole window
// and as its middle.
INSTANTIATE_TEST_SUITE_P(Sizes, UiResize,
                         ::testing::Values(ResizeCase{540, 960}, ResizeCase{800, 800}, ResizeCase{1080, 1080},
                                           ResizeCase{960, 540}, ResizeCase{333, 777}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace trawl::backend::testing
