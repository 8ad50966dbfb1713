/*
 * Flattens text runs into a list of items, measures them with a font face, breaks them into lines
 * and places glyphs and sprites. With autoSize, measuring and breaking repeat inside a binary
 * search over pixel sizes. The items' widths, the chosen face and the broken lines form one shared
 * state that must come from the same size, so the final size is measured last, before placement.
 */
#include "backend/text_layout.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <utf8.h>

#include "backend/sprite_atlas.h"

namespace trawl::backend {

namespace {

// One unit of layout. Runs are gone at this stage, so a word may continue across a change of
// colour.
struct Item {
  enum class Kind { Glyph, Space, Sprite, Newline } kind;
  uint32_t codepoint = 0;
  int sprite = -1;
  Color color;
  int width = 0;  // advance, set per face
};

// A run with a sprite index contributes that sprite and its text is ignored. Dropping carriage
// returns makes CR LF a single break, and a tab becomes one ordinary space.
std::vector<Item> Itemise(const std::vector<TextRun>& runs) {
  std::vector<Item> items;
  for (const TextRun& run : runs) {
    if (run.sprite >= 0) {
      items.push_back({Item::Kind::Sprite, 0, run.sprite, run.color, 0});
      continue;
    }
    for (char32_t cp : DecodeUtf8(run.text)) {
      if (cp == '\r') continue;
      Item::Kind kind = cp == '\n' ? Item::Kind::Newline : (cp == ' ' || cp == '\t') ? Item::Kind::Space : Item::Kind::Glyph;
      items.push_back({kind, cp == '\t' ? uint32_t{' '} : cp, -1, run.color, 0});
    }
  }
  return items;
}

struct Line {
  size_t begin = 0, end = 0;  // items [begin, end), trailing spaces excluded from `width`
  int width = 0;
};

struct Measured {
  std::vector<Line> lines;
  int widest = 0;
  int height = 0;
};

class Layouter {
 public:
  Layouter(std::vector<Item>& items, FontCache& fonts, const SpriteAtlas* atlas)
      : items_(items), fonts_(fonts), atlas_(atlas) {}

  int SpriteHeight(const FontFace& f) const { return f.ascent - f.descent; }

  void Measure(const FontFace& f) {
    for (Item& it : items_) {
      switch (it.kind) {
        case Item::Kind::Glyph:
          // The codepoint Drawable returns replaces the item's own, so width, kerning and the
          // placed glyph all agree on it.
          it.codepoint = fonts_.Drawable(f, it.codepoint);
          it.width = fonts_.Advance(f, it.codepoint);
          break;
        case Item::Kind::Space: it.width = fonts_.Advance(f, ' '); break;
        case Item::Kind::Sprite: {
          const AtlasSprite* s = atlas_ ? atlas_->LabelSprite(it.sprite) : nullptr;
          float aspect = s ? static_cast<float>(s->w) / static_cast<float>(s->h) : 1.0f;
          // The extra 2 pixels leave one on either side of the sprite. With ascent 20 and descent
          // -5, a sprite twice as wide as high takes 50 + 2 = 52.
          it.width = static_cast<int>(std::lround(static_cast<float>(SpriteHeight(f)) * aspect)) + 2;
          break;
        }
        case Item::Kind::Newline: it.width = 0; break;
      }
    }
  }

  // Width of items [a, b) as placed on one line, kerning included.
  int Span(const FontFace& f, size_t a, size_t b) const {
    int w = 0;
    for (size_t i = a; i < b; ++i) {
      w += items_[i].width;
      // Kerning applies between two adjacent glyphs inside the span. A space or sprite between
      // them breaks the pair.
      if (i > a && items_[i].kind == Item::Kind::Glyph && items_[i - 1].kind == Item::Kind::Glyph) {
        w += fonts_.Kerning(f, items_[i - 1].codepoint, items_[i].codepoint);
      }
    }
    return w;
  }

  // Greedy breaking: each word goes on the current line if it fits, otherwise it starts the next
  // one. Measure must have run with the same face, as the stored widths are used here.
  Measured Break(const FontFace& f, bool wrap, int maxWidth) const {
    Measured m;
    Line line;
    auto finish = [&](size_t end) {
      // Trailing spaces stay in the line's range but not in its width, so they don't shift centred
      // or right-aligned text. The reset puts begin back to 0, so a caller that continues must set
      // it again.
      line.end = end;
      size_t visibleEnd = end;
      while (visibleEnd > line.begin && items_[visibleEnd - 1].kind == Item::Kind::Space) --visibleEnd;
      line.width = Span(f, line.begin, visibleEnd);
      m.lines.push_back(line);
      line = Line{};
    };
    size_t i = 0;
    const size_t n = items_.size();
    line.begin = 0;
    while (i < n) {
      const Item& it = items_[i];
      if (it.kind == Item::Kind::Newline) {
        finish(i);
        // The newline item belongs to neither line. Text ending in a newline therefore gets an
        // empty last line.
        line.begin = ++i;
        continue;
      }
      if (it.kind == Item::Kind::Space) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < n && (items_[j].kind == Item::Kind::Glyph || items_[j].kind == Item::Kind::Sprite)) ++j;
      // A word wider than the whole box stays whole and overflows it: a label
      // reads better a little wide than split mid-word.
      if (wrap) {
        // Without this test, an overlong word at the start of a line would push out an empty line
        // before itself. Leading spaces don't count as a word.
        bool lineHasWord = false;
        for (size_t k = line.begin; k < i; ++k) lineHasWord |= items_[k].kind != Item::Kind::Space;
        if (lineHasWord && Span(f, line.begin, j) > maxWidth) {
          finish(i);
          line.begin = i;
        }
      }
      i = j;
    }
    // Runs even with no items, so there is always at least one line and the height is never
    // computed from zero lines.
    finish(n);
    for (const Line& l : m.lines) m.widest = std::max(m.widest, l.width);
    const int count = static_cast<int>(m.lines.size());
    // Line skips separate the baselines, and the last line adds its own height: 3 lines with skip
    // 30, ascent 22 and descent -6 give 60 + 28 = 88.
    m.height = (count - 1) * f.lineSkip + f.ascent - f.descent;
    return m;
  }

 private:
  std::vector<Item>& items_;
  FontCache& fonts_;
  const SpriteAtlas* atlas_;
};

// The half pixel matches the rounding of the wrap width: a box 99.6 wide wraps at 100, and a line
// of 100 must still count as fitting.
bool Fits(const Measured& m, glm::vec2 box) {
  return static_cast<float>(m.widest) <= box.x + 0.5f && static_cast<float>(m.height) <= box.y + 0.5f;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  auto it = text.begin();
  const auto end = text.end();
  while (it != end) {
    const auto bad = utf8::find_invalid(it, end);
    // Everything before the first invalid position has been validated, which the unchecked decoder
    // requires.
    utf8::unchecked::utf8to32(it, bad, std::back_inserter(out));
    if (bad == end) break;
    out.push_back(0xFFFD);
    // The lead byte says how long its character meant to be; its trail bytes
    // go with it, unless the text ends first.
    const auto lead = static_cast<unsigned char>(*bad);
    const long length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    it = bad + 1;
    if (end - bad >= length) {
      // Stops at the first byte that isn't a trail byte, so E2 28 yields one U+FFFD and the 28
      // still decodes as a parenthesis when more text follows.
      for (long i = 1; i < length && it != end && (static_cast<unsigned char>(*it) & 0xC0) == 0x80; ++i) ++it;
    }
  }
  return out;
}

TextLayout LayOutText(const TextLayoutRequest& request, FontCache& fonts, const SpriteAtlas* atlas) {
  TextLayout out;
  if (!request.runs) return out;
  std::vector<Item> items = Itemise(*request.runs);
  Layouter layouter(items, fonts, atlas);
  const int maxWidth = std::max(1, static_cast<int>(std::floor(request.box.x + 0.5f)));

  int size = std::max(1, request.pixelSize);
  const FontFace* face = nullptr;
  Measured measured;
  // Overwrites face, line breaks and item widths together, so they describe the size tried last.
  auto measureAt = [&](int px) {
    face = fonts.Face(request.bold, px);
    if (!face) return false;
    layouter.Measure(*face);
    measured = layouter.Break(*face, request.wrap, maxWidth);
    return true;
  };
  if (!measureAt(size)) return out;
  out.fits = Fits(measured, request.box);
  if (request.autoSize && !out.fits) {
    // The largest size that fits, between the minimum and the requested one.
    int lo = std::clamp(request.minPixelSize, 1, size), hi = size - 1, best = lo;
    bool bestFits = false;
    // Assumes that if a size fits, smaller ones do too. From 56 down to 10, the first try is 32; a
    // fit moves the search up, a miss moves it down. If nothing fits, best remains the minimum.
    while (lo <= hi) {
      int mid = (lo + hi) / 2;
      if (!measureAt(mid)) return out;
      if (Fits(measured, request.box)) {
        best = mid;
        bestFits = true;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    size = best;
    // The last size tried may not be the best one, so its measurements are restored before
    // placing.
    if (!measureAt(size)) return out;
    out.fits = bestFits;
  }
  out.face = face;
  out.pixelSize = size;
  out.lineCount = static_cast<int>(measured.lines.size());
  out.extent = {static_cast<float>(measured.widest), static_cast<float>(measured.height)};

  // The alignment values run row by row: 5 gives column 2 and row 1, the right of the middle row.
  const int col = static_cast<int>(request.align) % 3;  // 0 left, 1 centre, 2 right
  const int row = static_cast<int>(request.align) / 3;  // 0 upper, 1 middle, 2 lower
  float top = 0;
  // Flooring keeps centred text on whole pixels. A block taller than the box gives a negative top
  // and overflows at both ends.
  if (row == 1) top = std::floor((request.box.y - static_cast<float>(measured.height)) * 0.5f);
  if (row == 2) top = request.box.y - static_cast<float>(measured.height);
  const int spriteHeight = layouter.SpriteHeight(*face);
  for (size_t li = 0; li < measured.lines.size(); ++li) {
    const Line& line = measured.lines[li];
    float x = 0;
    if (col == 1) x = std::floor((request.box.x - static_cast<float>(line.width)) * 0.5f);
    if (col == 2) x = request.box.x - static_cast<float>(line.width);
    const float baseline = top + static_cast<float>(face->ascent) + static_cast<float>(li) * static_cast<float>(face->lineSkip);
    int pen = 0;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Item& it = items[i];
      // Must mirror the kerning in Span, or the drawn line would differ from the width used to
      // align it.
      if (i > line.begin && it.kind == Item::Kind::Glyph && items[i - 1].kind == Item::Kind::Glyph) {
        pen += fonts.Kerning(*face, items[i - 1].codepoint, it.codepoint);
      }
      if (it.kind == Item::Kind::Glyph) {
        out.glyphs.push_back({it.codepoint, {x + static_cast<float>(pen), baseline}, it.color});
      } else if (it.kind == Item::Kind::Sprite) {
        // Sits on the baseline's descent line so it spans the letters' full height.
        float h = static_cast<float>(spriteHeight);
        out.sprites.push_back({it.sprite,
                               {x + static_cast<float>(pen) + 1, baseline - static_cast<float>(face->ascent)},
                               {static_cast<float>(it.width - 2), h},
                               it.color.a});
      }
      pen += it.width;
    }
  }
  return out;
}

}  // namespace trawl::backend
