// The UI as drawn: every widget kind against a reference, text legibility
// against SDL_ttf's own rendering, batching, and the canvas under resizing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "backend/font_cache.h"
#include "backend/render_fixture.h"
#include "backend/ui_frames.h"

namespace trawl::backend::testing {
namespace {

using UiRender = RenderTest;

constexpr uint32_t kDark = 0x243447;

RenderFrame Backdrop(glm::ivec2 screen, uint32_t rgb = 0xBDEBFF) {
  RenderFrame f;
  f.canvasSize = CanvasFor(screen);
  CameraView cam;
  cam.clearColor = Color::FromHex(rgb);
  f.cameras.push_back(cam);
  return f;
}

// The label's box is inset 16 px on each side and ends 8 px above the button's bottom edge: a
// 370x160 button at x 150 gives a 338x152 box at x 166.
void AddButton(RenderFrame& f, float x, float y, float w, float h, uint32_t rgb, const std::string& label,
               float textAlpha = 1) {
  AddQuad(f, x, y, w, h, rgb, 1, "button", true);
  UIText& t = AddText(f, x + 16, y, w - 32, h - 8, label, 72, 0xFFFFFF, true);
  t.runs[0].color.a = textAlpha;
  t.autoSize = true;  // narrow buttons shrink their label rather than overflow
  t.minSize = 40;
}

// Every widget kind on one settings-like screen, in the game's colours.
RenderFrame WidgetGallery(glm::ivec2 screen) {
  // Commands are listed back to front, so later ones cover earlier ones, and their coordinates are
  // fixed numbers for a canvas 1080 px wide. Each returned reference is finished with before the
  // next command is added, so none has to stay valid while f.ui grows.
  RenderFrame f = Backdrop(screen);
  // Top bar: coin counter, level, settings button.
  AddQuad(f, 48, 48, 96, 96, 0xFFFFFF, 1, "coin");
  UIText& coins = AddText(f, 160, 48, 400, 96, "1,250", 72, 0xFFC83D, true, TextAlign::MiddleLeft);
  coins.outlineColor = Color::FromHex(0xC98A00);
  coins.outlineWidth = 4;
  UIText& level = AddText(f, 340, 48, 400, 96, "LEVEL 3", 56, 0xFFFFFF, true);
  level.outlineColor = Color::FromHex(kDark);
  level.outlineWidth = 4;
  AddQuad(f, 936, 48, 96, 96, 0x3498DB, 1, "knob");

  // Dimmed backdrop and the dialog panel with its shadow.
  AddQuad(f, 0, 180, 1080, 1740, 0x000000, 0.55f);
  // Same size as the panel but 18 px lower (258 against 240), so a strip of it shows below the
  // panel's bottom edge. Both get the same pixelsPerUnit so that their shapes agree.
  UIQuad& shadow = AddQuad(f, 84, 258, 912, 1400, 0x000000, 0.25f, "panel", true);
  shadow.pixelsPerUnit = 0.5f;
  UIQuad& panel = AddQuad(f, 84, 240, 912, 1400, 0xFFFFFF, 0.95f, "panel", true);
  panel.pixelsPerUnit = 0.5f;
  AddText(f, 84, 270, 912, 150, "SETTINGS", 110, kDark, true);

  // Toggle (on) and its label.
  AddText(f, 150, 450, 500, 110, "Sound effects", 56, kDark, false, TextAlign::MiddleLeft);
  AddQuad(f, 750, 465, 180, 80, 0x2ECC71, 1, "pill", true);
  AddQuad(f, 852, 470, 70, 70, 0xFFFFFF, 1, "knob");

  // Slider at 60 %.
  AddText(f, 150, 580, 500, 90, "Music volume", 56, kDark, false, TextAlign::MiddleLeft);
  AddQuad(f, 150, 690, 780, 40, 0xD5DDE0, 1, "pill", true);
  // The fill keeps the whole track's rectangle and is cut by fillAmount, so its left end lines up
  // with the track. 60 % of 780 is 468, so it stops at x 618.
  UIQuad& sliderFill = AddQuad(f, 150, 690, 780, 40, 0x2ECC71, 1, "pill", true);
  sliderFill.fill = FillMethod::Horizontal;
  sliderFill.fillAmount = 0.6f;
  // Centred on the end of the fill: 150 + 468 - 40 = 578, and half of the 80 px width brings the
  // centre to 618. Change this 0.6 and fillAmount together.
  AddQuad(f, 150 + 780 * 0.6f - 40, 670, 80, 80, 0xFFFFFF, 1, "knob");

  // Radial timer and a horizontal progress bar.
  AddQuad(f, 150, 790, 200, 200, 0xD5DDE0, 1, "circle");
  // Lies exactly over the grey disc, so the 30 % that is not filled shows grey. Origin 2 starts
  // the sweep at the top.
  UIQuad& radial = AddQuad(f, 150, 790, 200, 200, 0x3498DB, 1, "circle");
  radial.fill = FillMethod::Radial360;
  radial.fillAmount = 0.7f;
  radial.fillOrigin = 2;
  AddText(f, 150, 790, 200, 200, "70%", 40, kDark, true);
  AddText(f, 400, 790, 530, 70, "Net full", 40, kDark, false, TextAlign::LowerLeft);
  AddQuad(f, 400, 880, 530, 56, 0xD5DDE0, 1, "pill", true);
  UIQuad& bar = AddQuad(f, 400, 880, 530, 56, 0xF5A623, 1, "pill", true);
  bar.fill = FillMethod::Horizontal;
  bar.fillAmount = 0.45f;

  // Rich text with a coloured run and the inline coin.
  UICommand rich;
  // Built by hand because AddText takes one string and one colour. The last field of a run is -1
  // for words; the run with 22 has no words and puts a sprite in the line.
  rich.kind = UICommand::Kind::Text;
  SetRect(rich.text.corners, 150, 1010, 780, 90);
  rich.text.runs = {{"Sell for ", Color::FromHex(kDark), -1},
                    {"+25", Color::FromHex(0xFBDA13), -1},
                    {"", Color::FromHex(kDark), 22},
                    {" each", Color::FromHex(kDark), -1}};
  rich.text.fontSize = 56;
  f.ui.push_back(rich);
  AddText(f, 150, 1100, 780, 110,
          "Small print wraps across lines when it does not fit the width of its box.", 40, 0x5E6470);

  // Buttons: primary, pressed (6 px lower), disabled, secondary, danger.
  AddButton(f, 150, 1240, 370, 160, 0x2ECC71, "PLAY");
  AddButton(f, 560, 1246, 370, 160, 0x27AE60, "PRESSED");
  AddButton(f, 150, 1440, 240, 160, 0x9AA5A8, "LOCK", 0.6f);
  AddButton(f, 420, 1440, 240, 160, 0x3498DB, "SHOP");
  AddButton(f, 690, 1440, 240, 160, 0xE74C3C, "LEAVE");
  return f;
}

TEST_F(UiRender, WidgetGalleryMatchesItsReference) {
  Image image = Draw(WidgetGallery(window->ScreenSize()));
  ExpectMatchesReference(image, "ui_widgets");
}

// hi is inclusive, so a width is hi.x - lo.x + 1. The first pixel found replaces both start values
// through min and max. An empty box keeps lo above hi, so check Empty() before measuring.
struct Box {
  glm::ivec2 lo{1 << 30}, hi{-1};
  int count = 0;
  bool Empty() const { return count == 0; }
};

// Pixels darker than `threshold` (red channel) inside [from, to).
Box DarkPixels(const Image& im, int threshold, glm::ivec2 from = {0, 0}, glm::ivec2 to = {1 << 30, 1 << 30}) {
  Box b;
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
  AddText(f, 100, 600, 880, 300, "HIDDEN", 112, 0x000000, true, TextAlign::UpperLeft);
  Image im = Draw(f);
  Box ink = DarkPixels(im, 128);
  ASSERT_FALSE(ink.Empty()) << "no text was drawn";

  FontCache fonts;
  std::string error;
  ASSERT_TRUE(fonts.Open(&error)) << error;
  const FontFace* face = fonts.Face(true, 56);
  // Blended rendering keeps each pixel's coverage in alpha and uses one colour throughout, so the
  // mask is read from alpha. Converting to ARGB8888 puts alpha in the top 8 bits, which the shift
  // by 24 relies on.
  SDL_Surface* s = TTF_RenderUTF8_Blended(face->font, "HIDDEN", SDL_Color{0, 0, 0, 255});
  SDL_Surface* ref = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  Box expected;
  int overlap = 0;
  for (int y = 0; y < ref->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ref->pixels) + y * ref->pitch);
    for (int x = 0; x < ref->w; ++x) {
      // This cut matches the threshold of 128 used for the drawn ink: black at alpha 128 over
      // white gives about 127, which counts, and alpha 127 gives about 128, which does not.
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
  // A limit of 1.5 lets a corner be off by one pixel both ways (length 1.41) but not by two pixels
  // in one direction.
  EXPECT_LE(glm::length(glm::vec2(ink.lo - expected.lo)), 1.5f);
  EXPECT_LE(glm::length(glm::vec2(ink.hi - expected.hi)), 1.5f);
  // Intersection over union: with 100 pixels each and 95 shared, 95 / 105 is about 0.905 and
  // passes. The cast avoids integer division, which would turn a partial overlap into 0.
  const double iou = static_cast<double>(overlap) / (ink.count + expected.count - overlap);
  EXPECT_GT(iou, 0.9) << "the letters do not match SDL_ttf's";
  // Crisp, dark-on-light: solid black strokes, and a clean white around them.
  Box solid = DarkPixels(im, 20);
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

// RenderTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class UiDrawCalls : public RenderTest, public ::testing::WithParamInterface<UiBatchCase> {};

TEST_P(UiDrawCalls, GoOutOnePerTextureSwitch) {
  // No camera is added, so the count is that of the UI commands. The case that expects 0 depends
  // on this.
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
                      // The three do not overlap, yet 3 calls are expected: commands keep their
                      // order and are not regrouped by texture.
                      AddQuad(f, 0, 0, 50, 50, 0xFFFFFF, 1, "coin");
                      AddText(f, 0, 100, 500, 100, "1,250", 40, 0);
                      AddQuad(f, 0, 200, 50, 50, 0xFFFFFF, 1, "coin");
                    },
                    3},
        UiBatchCase{"rich text with an inline sprite",
                    [](RenderFrame& f) {
                      AddText(f, 0, 0, 500, 100, "x", 40, 0).runs.push_back({"", Color{}, 22});
                    },
                    2},
        UiBatchCase{"empty and invisible commands",
                    [](RenderFrame& f) {
                      AddText(f, 0, 0, 500, 100, "", 40, 0);
                      AddQuad(f, 0, 0, 100, 100, 0xFFFFFF).fill = FillMethod::Horizontal;
                      // back() is the quad just added. With nothing filled it has no area to draw,
                      // so it must cost no call.
                      f.ui.back().quad.fillAmount = 0;
                    },
                    0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct ResizeCase {
  int width, height;
};

class UiResize : public RenderTest, public ::testing::WithParamInterface<ResizeCase> {};

// The canvas always fills the window, scaled the same both ways, so a quad
// at the canvas centre lands at the window centre with its shape kept.
TEST_P(UiResize, KeepsTheCanvasCentredAndScaled) {
  const auto [w, h] = GetParam();
  ASSERT_TRUE(ResizeTo(w, h));
  RenderFrame f = Backdrop(window->ScreenSize(), 0x000000);
  const glm::vec2 canvas = f.canvasSize;
  AddQuad(f, canvas.x / 2 - 100, canvas.y / 2 - 100, 200, 200, 0xFF0000);
  AddQuad(f, 0, 0, 100, 100, 0x00FF00);
  AddQuad(f, canvas.x - 100, canvas.y - 100, 100, 100, 0x0000FF);
  Image im = Draw(f);
  ASSERT_EQ(im.width, w);
  ASSERT_EQ(im.height, h);
  const float scale = static_cast<float>(w) / canvas.x;
  EXPECT_NEAR(scale, static_cast<float>(h) / canvas.y, 1e-3f);

  // Each channel is cut at 127, which sorts a pixel into one of eight colours: (200, 40, 30)
  // counts as red and (100, 0, 0) as black.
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
  // The added 1 makes up for hi being inclusive: lo 220 and hi 319 give 540 / 2 = 270, the middle
  // of a 540 px window.
  glm::vec2 mid = glm::vec2(centre.lo + centre.hi + glm::ivec2(1)) * 0.5f;
  EXPECT_NEAR(mid.x, w / 2.0f, 1.0f);
  EXPECT_NEAR(mid.y, h / 2.0f, 1.0f);
  EXPECT_NEAR(centre.hi.x - centre.lo.x + 1, 200 * scale, 1.5f);
  EXPECT_NEAR(centre.hi.y - centre.lo.y + 1, 200 * scale, 1.5f);
  // These are exact because the canvas must reach the window's first and last pixel. An empty box
  // fails here too, since its lo is 1 << 30 and its hi is -1.
  EXPECT_EQ(corner.lo, glm::ivec2(0, 0));
  EXPECT_EQ(far.hi, glm::ivec2(w - 1, h - 1));
}

INSTANTIATE_TEST_SUITE_P(Sizes, UiResize,
                         ::testing::Values(ResizeCase{540, 960}, ResizeCase{800, 800}, ResizeCase{1080, 1080},
                                           ResizeCase{960, 540}, ResizeCase{333, 777}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace trawl::backend::testing
