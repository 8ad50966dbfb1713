// The rich label markup: colours (nested, unclosed), inline sprites, and
// everything malformed kept as written.
#include <gtest/gtest.h>

#include "platform/ui/rich_text.h"

namespace trawl {
namespace {

// Feeds markup to ParseRichText and compares the runs it returns, each holding either text or a
// sprite number, plus a colour. The first test goes through a table that covers valid tags and
// tags left as text; the other two check merging and that no characters are lost. The base colour
// has four different channels and an alpha below 1, so a run that inherits it can't be confused
// with a tagged one.
const Color kBase{0.1f, 0.2f, 0.3f, 0.8f};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGold = Color::FromHex(0xFBDA13);

// A sprite of -1 marks a text run. Sprite runs have empty text.
struct Run {
  std::string text;
  Color color;
  int sprite = -1;
};
// Sprites are white and take just the alpha of the base colour, 0.8 here. This holds inside a
// colour tag too: the sprite in the red case stays white.
Run Sprite(int n) { return {"", Color{1, 1, 1, kBase.a}, n}; }

struct Case {
  const char* input;
  std::vector<Run> runs;
};

void ExpectColor(const Color& a, const Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-3f);
  EXPECT_NEAR(a.g, b.g, 1e-3f);
  EXPECT_NEAR(a.b, b.b, 1e-3f);
  EXPECT_NEAR(a.a, b.a, 1e-3f);
}

// A tag's colour replaces the base colour, alpha included. Six digits give alpha 1, not the base
// 0.8, and the 80 in #00FF0080 gives 128/255, about 0.5, with no multiplying by the base.
TEST(RichText, ParsesTheTable) {
  const Case cases[] = {
      {"", {}},
      {"plain words", {{"plain words", kBase}}},
      {"a<color=#FF0000>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
      {"<color=#fbda13>+25</color>", {{"+25", kGold}}},
      {"<color=#00FF0080>half</color>", {{"half", Color{0, 1, 0, 128 / 255.0f}}}},
      {"<color=#FF0000>r<color=#0000FF>b</color>r</color>.", {{"r", kRed}, {"b", kBlue}, {"r", kRed}, {".", kBase}}},
      {"<color=#FF0000>open to the end", {{"open to the end", kRed}}},
      {"<COLOR=#FF0000>x</Color>", {{"x", kRed}}},
      {"Get <sprite=22> now", {{"Get ", kBase}, Sprite(22), {" now", kBase}}},
      {"<sprite=0><sprite=7>", {Sprite(0), Sprite(7)}},
      {"<color=#FF0000>5<sprite=22></color>", {{"5", kRed}, Sprite(22)}},
      // Kept as written.
      {"</color>x", {{"</color>x", kBase}}},
      {"a</color></color>", {{"a</color></color>", kBase}}},
      {"<color=#GG0000>x", {{"<color=#GG0000>x", kBase}}},
      {"<color=#FFF>x", {{"<color=#FFF>x", kBase}}},
      {"<color=red>x", {{"<color=red>x", kBase}}},
      {"<color=#FF0000", {{"<color=#FF0000", kBase}}},
      {"<sprite=-1>", {{"<sprite=-1>", kBase}}},
      {"<sprite=>", {{"<sprite=>", kBase}}},
      {"<sprite=2a>", {{"<sprite=2a>", kBase}}},
      {"<sprite=1234567890>", {{"<sprite=1234567890>", kBase}}},
      {"<b>bold</b>", {{"<b>bold</b>", kBase}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", kBase}}},
      {"<<sprite=3>>", {{"<", kBase}, Sprite(3), {">", kBase}}},
      {"a <", {{"a <", kBase}}},
      // UTF-8 passes through untouched.
      {"Größe <color=#FF0000>€</color> 日本", {{"Größe ", kBase}, {"€", kRed}, {" 日本", kBase}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    auto runs = ParseRichText(c.input, kBase);
    // Ends the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(runs[i].text, c.runs[i].text);
      EXPECT_EQ(runs[i].sprite, c.runs[i].sprite);
      ExpectColor(runs[i].color, c.runs[i].color);
    }
  }
}

// The base here is the default Color, and the white tag gives the same colour. The tag therefore
// starts no new run, and "abc" comes back in one piece; the two red spans join up in the same way.
TEST(RichText, MergesNeighboursOfTheSameColour) {
  auto runs = ParseRichText("a<color=#FFFFFF>b</color>c<color=#FF0000>d</color><color=#FF0000>e</color>", Color{});
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "abc");
  EXPECT_EQ(runs[1].text, "de");
}

TEST(RichText, NeverLosesCharactersOfBrokenMarkup) {
  // Whatever the markup, text outside valid tags comes back byte for byte.
  const char* inputs[] = {"<", ">", "<>", "<<>>", "</>", "<color=>", "<sprite>", "<color=#FF0000><", "\xC3"};
  for (const char* in : inputs) {
    SCOPED_TRACE(in);
    std::string all;
    for (auto& r : ParseRichText(in, kBase)) all += r.text;
    std::string expected(in);
    // The one input that opens with a valid tag. The tag is consumed, and just the stray bracket
    // after it is left as text.
    if (expected == "<color=#FF0000><") expected = "<";
    EXPECT_EQ(all, expected);
  }
}

}  // namespace
}  // namespace trawl
