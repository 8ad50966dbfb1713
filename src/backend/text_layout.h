#pragma once
// Lays rich text out in a box: word wrap, explicit line breaks, the nine
// alignments, and shrink-to-fit. Works in whole window pixels in the box's own
// frame (x right, y down from its top-left corner); the renderer maps the
// result onto the (possibly rotated) rect.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "backend/font_cache.h"
#include "platform/render_data.h"

namespace trawl::backend {

class SpriteAtlas;

// The codepoints of UTF-8 text. Broken input never stops the text: each broken
// character becomes one U+FFFD (a cut-off character at the very end, one per
// byte), and what follows decodes as usual.
std::u32string DecodeUtf8(std::string_view text);

struct TextLayoutRequest {
  const std::vector<TextRun>* runs = nullptr;
  glm::vec2 box{0};        // width, height in window pixels
  int pixelSize = 56;      // window pixels
  int minPixelSize = 10;   // with autoSize
  bool bold = false;
  bool autoSize = false;
  bool wrap = true;
  TextAlign align = TextAlign::MiddleCenter;
};

struct LaidGlyph {
  uint32_t codepoint;
  glm::vec2 pen;  // on the baseline
  Color color;
};

struct LaidSprite {
  int index;      // into the label sprite set
  glm::vec2 topLeft;
  glm::vec2 size;
  float alpha;
};

struct TextLayout {
  const FontFace* face = nullptr;  // the face the glyphs were measured with
  int pixelSize = 0;
  std::vector<LaidGlyph> glyphs;
  std::vector<LaidSprite> sprites;
  glm::vec2 extent{0};             // widest line, block height
  int lineCount = 0;
  bool fits = true;                // false: even the smallest size overflows the box
};

// `atlas` (may be null) gives inline sprites their aspect ratio.
TextLayout LayOutText(const TextLayoutRequest& request, FontCache& fonts, const SpriteAtlas* atlas);

}  // namespace trawl::backend
