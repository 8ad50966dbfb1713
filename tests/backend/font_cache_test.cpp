// Faces of one weight take turns on one open font: whatever face was used
// last, each measures and draws its glyphs as a cache that only ever had
// that face would.
#include "backend/font_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trawl::backend {
namespace {

struct Seen {
  int ascent, descent, lineSkip, height;
  std::vector<int> advances, kerns, widths, heights, offsets;
  bool operator==(const Seen&) const = default;
};

// Everything a face tells about "AVW": measures, advances, kerning, drawn boxes.
Seen Look(FontCache& fonts, const FontFace& f) {
  Seen s{f.ascent, f.descent, f.lineSkip, f.height, {}, {}, {}, {}, {}};
  const std::u32string text = U"AVW";
  for (size_t i = 0; i < text.size(); ++i) {
    s.advances.push_back(fonts.Advance(f, text[i]));
    if (i + 1 < text.size()) s.kerns.push_back(fonts.Kerning(f, text[i], text[i + 1]));
    const Glyph* g = fonts.GetGlyph(f, text[i]);
    EXPECT_NE(g, nullptr);
    if (!g) continue;
    s.widths.push_back(g->w);
    s.heights.push_back(g->h);
    s.offsets.push_back(g->offsetX * 1000 + g->offsetY);
  }
  return s;
}

TEST(FontFaces, EachLooksAsIfItWereAloneWhateverCameBefore) {
  struct Kind {
    bool bold;
    int size, outline;
  };
  const Kind kinds[] = {{false, 18, 0}, {false, 40, 0}, {false, 40, 3}, {true, 24, 0}, {true, 24, 2}, {true, 61, 0}};
  // Each face alone in a cache of its own.
  std::vector<Seen> alone;
  for (const Kind& k : kinds) {
    FontCache fonts;
    std::string error;
    ASSERT_TRUE(fonts.Open(&error)) << error;
    const FontFace* f = fonts.Face(k.bold, k.size, k.outline);
    ASSERT_NE(f, nullptr);
    alone.push_back(Look(fonts, *f));
  }
  // All in one cache, made and used in an order that changes size, outline
  // and weight between every two uses.
  FontCache fonts;
  std::string error;
  ASSERT_TRUE(fonts.Open(&error)) << error;
  std::vector<const FontFace*> faces;
  for (const Kind& k : kinds) faces.push_back(fonts.Face(k.bold, k.size, k.outline));
  for (int pass = 0; pass < 2; ++pass) {  // the second pass reads what the first cached
    for (size_t i : {5u, 0u, 2u, 4u, 1u, 3u}) {
      SCOPED_TRACE("face " + std::to_string(i) + ", pass " + std::to_string(pass));
      ASSERT_NE(faces[i], nullptr);
      EXPECT_TRUE(Look(fonts, *faces[i]) == alone[i]);
    }
  }
  // Outlines draw bigger than the plain face of the same size: they are not one face.
  EXPECT_GT(alone[2].widths[0], alone[1].widths[0]);
}

}  // namespace
}  // namespace trawl::backend
