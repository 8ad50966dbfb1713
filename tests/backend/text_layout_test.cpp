/*
 * Checks how runs of text become placed glyphs and inline sprites inside a box, and that those
 * glyphs draw the same picture as SDL_ttf. Most tests go through Lay, which stores a single run in
 * the fixture, fills in a request and hands it to LayOutText with the fixture's font cache. Tests
 * that need sprites or bold text build the request themselves. For the comparison with SDL_ttf,
 * Composite draws the laid-out glyphs from the cache's atlas in software and Reference renders the
 * whole string at once. Layouts refer to a font face, so measurements on them go back to the same
 * cache.
 */
#include "backend/text_layout.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "backend/sprite_atlas.h"
#include "platform/ui/text_label.h"
#include "support/param_name.h"

namespace trawl::backend {
namespace {

// Each test gets its own FontCache, so no glyphs or sizes carry over from one test to the next.
class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without fonts.
    ASSERT_TRUE(fonts.Open(&error)) << error;
  }

  // The defaults give a wrapped, top-left layout at exactly the size asked for; only calls that
  // set autoSize may come back with another pixelSize.
  TextLayout Lay(const std::string& text, glm::vec2 box, int px, TextAlign align = TextAlign::UpperLeft,
                 bool wrap = true, bool autoSize = false, int minPx = 10) {
    // The request holds a pointer to this member, and each call overwrites it. The -1 marks a run
    // of text; a run that shows a sprite carries a label sprite index instead.
    runs = {{text, Color{}, -1}};
    TextLayoutRequest r;
    r.runs = &runs;
    r.box = box;
    r.pixelSize = px;
    r.minPixelSize = minPx;
    r.align = align;
    r.wrap = wrap;
    r.autoSize = autoSize;
    return LayOutText(r, fonts, nullptr);
  }

  FontCache fonts;
  std::vector<TextRun> runs;
};

// The column and row index the arrays of expected positions in the test below.
struct AlignCase {
  TextAlign align;
  int col, row;  // 0 start, 1 middle, 2 end
};

// The enum's value is used directly as an index, so the table of names must be in the order of the
// enum.
const char* AlignName(TextAlign a) { return EnumNames<TextAlign>::names[static_cast<int>(a)]; }
void PrintTo(const AlignCase& c, std::ostream* os) { *os << AlignName(c.align); }

// The fixture already derives from Test, so the parameter comes in through WithParamInterface
// instead of a second Test base.
class TextAlignment : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(TextAlignment, PlacesTheBlockAtItsAnchor) {
  const AlignCase& c = GetParam();
  TextLayout t = Lay("Hi", {400, 200}, 40, c.align);
  ASSERT_EQ(t.glyphs.size(), 2u);
  const FontFace& f = *t.face;
  // SDL_ttf gives the descent as a negative number, so subtracting it adds the part below the
  // baseline. With ascent 37 and descent -10 the line is 47 high.
  const float width = t.extent.x, height = static_cast<float>(f.ascent - f.descent);
  // Centred positions are rounded down to a whole pixel: a width of 37 in a box of 400 starts at
  // 181, not 181.5.
  const float expectX[3] = {0, std::floor((400 - width) / 2), 400 - width};
  const float expectTop[3] = {0, std::floor((200 - height) / 2), 200 - height};
  EXPECT_FLOAT_EQ(t.glyphs[0].pen.x, expectX[c.col]);
  // The pen sits on the baseline, which is one ascent below the top of the line.
  EXPECT_FLOAT_EQ(t.glyphs[0].pen.y, expectTop[c.row] + static_cast<float>(f.ascent));
}

INSTANTIATE_TEST_SUITE_P(All, TextAlignment,
                         ::testing::Values(AlignCase{TextAlign::UpperLeft, 0, 0}, AlignCase{TextAlign::UpperCenter, 1, 0},
                                           AlignCase{TextAlign::UpperRight, 2, 0}, AlignCase{TextAlign::MiddleLeft, 0, 1},
                                           AlignCase{TextAlign::MiddleCenter, 1, 1}, AlignCase{TextAlign::MiddleRight, 2, 1},
                                           AlignCase{TextAlign::LowerLeft, 0, 2}, AlignCase{TextAlign::LowerCenter, 1, 2},
                                           AlignCase{TextAlign::LowerRight, 2, 2}),
    [](const auto& info) { return std::string(AlignName(info.param.align)); });

TEST_F(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
  TextLayout t = Lay("the boat drags a net down the river", {200, 400}, 30);
  EXPECT_GT(t.lineCount, 1);
  EXPECT_LE(t.extent.x, 200);
  EXPECT_TRUE(t.fits);
  // Lines step by the font's line skip and every word survives.
  std::vector<float> baselines;
  // A new entry is added whenever the height of the pen changes, which counts lines correctly
  // because the glyphs come line by line.
  for (const auto& g : t.glyphs) {
    if (baselines.empty() || g.pen.y != baselines.back()) baselines.push_back(g.pen.y);
  }
  ASSERT_EQ(static_cast<int>(baselines.size()), t.lineCount);
  EXPECT_FLOAT_EQ(baselines[1] - baselines[0], static_cast<float>(t.face->lineSkip));
  // Spaces produce no glyph, so the count is that of the letters alone, whether a space fell
  // inside a line or at a break.
  EXPECT_EQ(t.glyphs.size(), std::string("theboatdragsanetdowntheriver").size());
}

TEST_F(TextLayoutTest, LineBreaksAndUnwrappedText) {
  // The empty line between the two breaks counts as well, which makes four.
  EXPECT_EQ(Lay("one\ntwo\n\nfour", {1000, 1000}, 30).lineCount, 4);
  // Without wrapping the text runs past the 200 pixels, and the layout reports that through fits
  // instead of cutting it.
  TextLayout t = Lay("the boat drags a net down the river", {200, 400}, 30, TextAlign::UpperLeft, false);
  EXPECT_EQ(t.lineCount, 1);
  EXPECT_GT(t.extent.x, 200);
  EXPECT_FALSE(t.fits);
}

TEST_F(TextLayoutTest, AWordWiderThanTheBoxStaysWhole) {
  // Wrapping breaks only between words, so a single long word overflows on one line and is
  // reported as not fitting.
  TextLayout t = Lay("Supercalifragilistic", {100, 400}, 30);
  EXPECT_EQ(t.lineCount, 1);
  EXPECT_FALSE(t.fits);
}

TEST_F(TextLayoutTest, AutoSizeShrinksToTheLargestSizeThatFits) {
  TextLayout t = Lay("SELL ALL THE FISH", {300, 80}, 72, TextAlign::MiddleCenter, true, true, 12);
  EXPECT_LT(t.pixelSize, 72);
  EXPECT_GE(t.pixelSize, 12);
  EXPECT_TRUE(t.fits);
  EXPECT_LE(t.extent.x, 300);
  EXPECT_LE(t.extent.y, 80);
  // One pixel larger would not have fitted.
  TextLayout bigger = Lay("SELL ALL THE FISH", {300, 80}, t.pixelSize + 1);
  // This layout was made without autoSize, so it was tried at exactly one pixel more. Its failure
  // to fit shows that the search did not stop too early.
  EXPECT_FALSE(bigger.fits);

  EXPECT_EQ(Lay("OK", {300, 80}, 40, TextAlign::MiddleCenter, true, true).pixelSize, 40) << "text that fits keeps its size";
  // When even the minimum does not fit, the text is still laid out at that minimum, with fits left
  // false.
  TextLayout hopeless = Lay("NO ROOM HERE AT ALL", {20, 10}, 40, TextAlign::MiddleCenter, true, true, 14);
  EXPECT_EQ(hopeless.pixelSize, 14);
  EXPECT_FALSE(hopeless.fits);
}

TEST_F(TextLayoutTest, DecodesUtf8AndReplacesBrokenBytes) {
  // Five glyphs come from six characters because the space has none, which puts the check mark at
  // index 4.
  TextLayout t = Lay("Caf\xC3\xA9 \xE2\x9C\x93", {1000, 100}, 30);
  ASSERT_EQ(t.glyphs.size(), 5u);
  EXPECT_EQ(t.glyphs[3].codepoint, 0xE9u);
  EXPECT_EQ(t.glyphs[4].codepoint, 0x2713u);
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xFF
  // escape. The two bytes cut off at the end give one replacement each, so the glyphs are a, one
  // replacement, b and two more.
  TextLayout broken = Lay("a\xFF" "b\xE2\x9C", {1000, 100}, 30);
  ASSERT_EQ(broken.glyphs.size(), 5u);
  EXPECT_EQ(broken.glyphs[1].codepoint, 0xFFFDu);
  EXPECT_EQ(broken.glyphs[2].codepoint, uint32_t{'b'});
}

TEST(DecodeUtf8, BrokenBytesBecomeReplacementCharacters) {
  constexpr char32_t R = 0xFFFD;
  struct Case {
    const char* name;
    std::string text;
    std::u32string expected;
  };
  // How many replacements appear depends on how a sequence is broken. A lead and trail interrupted
  // by another character give one, while a sequence cut off by the end of the text gives one per
  // byte. Complete but forbidden sequences, such as overlong forms, surrogates and values past
  // U+10FFFF, give one. The case with a nul passes its length, since building from a bare literal
  // would stop at the nul.
  const Case cases[] = {
      {"plain and multi-byte", "a\xC3\xA9\xE2\x9C\x93\xF0\x9F\x90\x9F", U"a\u00E9\u2713\U0001F41F"},
      {"empty", "", U""},
      {"stray trail bytes, one each", "\x80\xBF" "a", {R, R, U'a'}},
      {"lead without its trail", "\xE2\x9C" "b", {R, U'b'}},
      {"cut off at the end, one per byte", "b\xF0\x9F\x90", {U'b', R, R, R}},
      {"overlong", "\xC0\xAF/", {R, U'/'}},
      {"overlong with a stray trail after it", "\xC0\xAF\x80", {R, R}},
      {"surrogate half", "\xED\xA0\x80" "x", {R, U'x'}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R}},
      {"bytes that never start a character", "\xFE\xFF", {R, R}},
      {"nul inside", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.text), c.expected) << c.name;
}

TEST_F(TextLayoutTest, InlineSpritesSpanTheLineAndTakeTheirRunsPlace) {
  SpriteAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.ParseJson(R"({"width":64,"height":32,"sprites":{"coin":{"x":0,"y":0,"w":64,"h":32}},
                                  "labelSprites":["coin"]})",
                              "atlas.json", &error))
      << error;
  // The middle run has no text and picks label sprite 0, the coin. Its colour matters only for the
  // alpha, which must reach the placed sprite.
  runs = {{"x", Color{}, -1}, {"", Color{1, 1, 1, 0.5f}, 0}, {"y", Color{}, -1}};
  TextLayoutRequest r;
  r.runs = &runs;
  r.box = {1000, 100};
  r.pixelSize = 40;
  r.align = TextAlign::UpperLeft;
  TextLayout t = LayOutText(r, fonts, &atlas);
  ASSERT_EQ(t.sprites.size(), 1u);
  ASSERT_EQ(t.glyphs.size(), 2u);
  const LaidSprite& s = t.sprites[0];
  const float lineHeight = static_cast<float>(t.face->ascent - t.face->descent);
  EXPECT_FLOAT_EQ(s.size.y, lineHeight);
  EXPECT_NEAR(s.size.x, lineHeight * 2, 1.0f) << "keeps the sprite's 2:1 shape";
  EXPECT_FLOAT_EQ(s.topLeft.y, t.glyphs[0].pen.y - static_cast<float>(t.face->ascent));
  EXPECT_FLOAT_EQ(s.alpha, 0.5f);
  EXPECT_GT(s.topLeft.x, t.glyphs[0].pen.x);
  // The pen has to move past the whole sprite before the next run starts, or the y would be drawn
  // over it.
  EXPECT_GE(t.glyphs[1].pen.x, s.topLeft.x + s.size.x);
}

// Draws laid-out glyphs from the atlas into a coverage image, as the GPU would.
std::vector<float> Composite(FontCache& fonts, const TextLayout& t, const FontFace& face, int w, int h) {
  std::vector<float> img(static_cast<size_t>(w) * h, 0);
  for (const LaidGlyph& g : t.glyphs) {
    // A null glyph is asked for once more, and only a second null skips it. The pixels are copied
    // before the next glyph is requested, so no glyph pointer is kept across calls.
    const Glyph* glyph = fonts.GetGlyph(face, g.codepoint);
    if (!glyph) glyph = fonts.GetGlyph(face, g.codepoint);
    if (!glyph) continue;
    for (int y = 0; y < glyph->h; ++y) {
      for (int x = 0; x < glyph->w; ++x) {
        // The offsets lead from the pen on the baseline to the top left corner of the glyph's
        // bitmap.
        int px = static_cast<int>(g.pen.x) + glyph->offsetX + x, py = static_cast<int>(g.pen.y) + glyph->offsetY + y;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        float a = fonts.Atlas().Pixels()[static_cast<size_t>(glyph->atlasY + y) * fonts.Atlas().Width() + glyph->atlasX + x] / 255.0f;
        float& d = img[static_cast<size_t>(py) * w + px];
        // Coverage is blended, not added, so overlapping outlines stay within 1: a half over a
        // half gives 0.75.
        d = d + a * (1 - d);
      }
    }
  }
  return img;
}

// SDL_ttf's own rendering of the whole string, placed at (dx, dy).
std::vector<float> Reference(TTF_Font* font, const std::string& text, int w, int h, int dx, int dy) {
  std::vector<float> img(static_cast<size_t>(w) * h, 0);
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  // Converting to a known format puts alpha in the top byte of each pixel, which is where the
  // coverage of white text is read from below.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  for (int y = 0; y < argb->h; ++y) {
    // The pitch counts bytes and may include padding, so the row is found through a byte pointer
    // before it is read as 32-bit pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < w && py < h) img[static_cast<size_t>(py) * w + px] = (row[x] >> 24) / 255.0f;
    }
  }
  // The conversion made a second surface, so both have to be freed.
  SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  return img;
}

struct InkCase {
  const char* text;
  int px;
  bool bold;
  int outline;
};

// Size, weight and outline go into the name so that samples differing only in those still get
// distinct test names.
std::string InkName(const InkCase& c) {
  return test::ParamName(std::string(c.text) + " " + std::to_string(c.px) + "px" + (c.bold ? " bold" : "") +
                         (c.outline ? " outline " + std::to_string(c.outline) : ""));
}
void PrintTo(const InkCase& c, std::ostream* os) {
  *os << "'" << c.text << "' at " << c.px << " px" << (c.bold ? ", bold" : "");
  if (c.outline) *os << ", outline " << c.outline;
}

class TextMatchesSdlTtf : public TextLayoutTest, public ::testing::WithParamInterface<InkCase> {};

// Glyph by glyph from the atlas must give the same picture as SDL_ttf
// rendering the string in one go: same shapes, bearings, spacing and outline.
// SDL_ttf's string renderer does not kern, so the samples have no kerning pairs.
TEST_P(TextMatchesSdlTtf, GlyphByGlyph) {
  const InkCase& c = GetParam();
  {
    // Our layout kerns and SDL_ttf's string drawing does not, so a sample with a kerned pair would
    // fail for the wrong reason. Going byte by byte is enough only while the samples are plain
    // ASCII.
    const FontFace* plain = fonts.Face(c.bold, c.px);
    ASSERT_TRUE(plain);
    std::string text = c.text;
    for (size_t i = 1; i < text.size(); ++i) {
      ASSERT_EQ(fonts.Kerning(*plain, static_cast<unsigned char>(text[i - 1]), static_cast<unsigned char>(text[i])), 0)
          << "sample '" << text << "' has a kerning pair at " << i;
    }
  }
  TextLayoutRequest r;
  runs = {{c.text, Color{}, -1}};
  r.runs = &runs;
  r.box = {2000, 400};
  r.pixelSize = c.px;
  r.bold = c.bold;
  r.wrap = false;
  r.align = TextAlign::UpperLeft;
  TextLayout t = LayOutText(r, fonts, nullptr);
  ASSERT_TRUE(t.face);
  // The layout was made without an outline; the outlined face of the same size supplies only the
  // bitmaps, and the reference is drawn with that same face.
  const FontFace* face = fonts.Face(c.bold, c.px, c.outline);
  const int w = 1200, h = 300, margin = 20;
  // The margin leaves room for outlines and for glyphs that reach left of their pen, which would
  // otherwise be clipped at the image's edge.
  for (auto& g : t.glyphs) g.pen += glm::vec2(margin);
  std::vector<float> ours = Composite(fonts, t, *face, w, h);
  // SDL_ttf starts its surface left of the pen when the first glyph reaches back.
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  TTF_GlyphMetrics32(face->font, static_cast<unsigned char>(c.text[0]), &minX, &maxX, &minY, &maxY, &advance);
  // The reference surface begins one outline width left of and above the text, and further left if
  // the first glyph has a negative minX. With outline 3 and minX 0 it is placed at (17, 17).
  std::vector<float> theirs =
      Reference(face->font, c.text, w, h, margin - c.outline + std::min(0, minX), margin - c.outline);
  double diff = 0, ink = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    diff += std::abs(ours[i] - theirs[i]);
    ink += theirs[i];
  }
  // An empty reference would leave nothing to compare with and make the division below
  // meaningless.
  ASSERT_GT(ink, 50.0) << "the reference drew nothing";
  // The difference is measured against the ink, not the image area, so the large blank part cannot
  // hide a mismatch. With 1000 units of ink, the differences may add up to just under 40.
  EXPECT_LT(diff / ink, 0.04) << "coverage differs by " << 100 * diff / ink << "% of the ink";
}

INSTANTIATE_TEST_SUITE_P(Cases, TextMatchesSdlTtf,
                         ::testing::Values(InkCase{"jumpy fish", 28, false, 0}, InkCase{"Sell them all", 40, false, 0},
                                           InkCase{"LEVEL 12", 56, true, 0}, InkCase{"1250 coins", 36, true, 3},
                                           InkCase{"minnow", 20, false, 2}),
    [](const auto& info) { return InkName(info.param); });

TEST_F(TextLayoutTest, KernsPairsThatAskForIt) {
  TextLayout t = Lay("AVAT", {1000, 100}, 40);
  ASSERT_EQ(t.glyphs.size(), 4u);
  const int plain = fonts.Advance(*t.face, 'A');
  EXPECT_LT(t.glyphs[1].pen.x - t.glyphs[0].pen.x, static_cast<float>(plain)) << "A and V tuck together";
  // Kerning is negative for this pair and is added to the advance of the first letter, so the step
  // between the pens is exactly their sum.
  EXPECT_EQ(t.glyphs[1].pen.x - t.glyphs[0].pen.x, static_cast<float>(plain + fonts.Kerning(*t.face, 'A', 'V')));
}

}  // namespace
}  // namespace trawl::backend
