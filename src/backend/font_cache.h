#pragma once
// DejaVu Sans (regular and bold) opened at whatever pixel sizes the UI asks
// for, and their glyphs rasterised into a GlyphAtlas. Sizes are exact window
// pixels, so text is drawn 1:1 and stays crisp at any window size.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "backend/glyph_atlas.h"
#include "backend/mapped_file.h"

typedef struct _TTF_Font TTF_Font;

namespace trawl::backend {

struct FontFace {
  TTF_Font* font = nullptr;  // shared by every face of its weight: FontCache sets its size before use
  int id = 0;
  bool bold = false;
  int pixelSize = 0;
  int outline = 0;  // pixels of outline this face draws (0: the plain glyphs)
  int ascent = 0, descent = 0, lineSkip = 0, height = 0;  // of the plain face
};

struct Glyph {
  int advance = 0;
  // Bitmap in the atlas; w == 0 for glyphs without ink (space).
  int atlasX = 0, atlasY = 0, w = 0, h = 0;
  // Top-left of the bitmap relative to the pen on the baseline (y down).
  int offsetX = 0, offsetY = 0;
};

class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Finds and reads both font files. Fails with the places searched.
  bool Open(std::string* error);
  // Directories searched for DejaVuSans.ttf / DejaVuSans-Bold.ttf.
  static std::vector<std::string> SearchDirs();

  // Null only when the font data is unusable at that size.
  const FontFace* Face(bool bold, int pixelSize, int outline = 0);
  int Advance(const FontFace& face, uint32_t codepoint);
  int Kerning(const FontFace& face, uint32_t left, uint32_t right);
  // Rasterises on first use. Null when the atlas had to be cleared first
  // (call again) or the glyph cannot be drawn at all.
  const Glyph* GetGlyph(const FontFace& face, uint32_t codepoint);
  // A codepoint the face can draw: itself, else U+FFFD, else '?'.
  uint32_t Drawable(const FontFace& face, uint32_t codepoint);

  GlyphAtlas& Atlas() { return atlas_; }
  // Called right before the atlas is wiped or grown, so pending draws can go out first.
  void SetBeforeAtlasClear(std::function<void()> fn) { beforeClear_ = std::move(fn); }

 private:
  struct Metrics {
    int advance = 0, minX = 0;
  };
  const Metrics& GlyphMetrics(const FontFace& face, uint32_t codepoint);
  bool Rasterise(const FontFace& face, uint32_t codepoint, Glyph* out, bool* atlasFull);
  // Packs a glyph's coverage, growing the page when it is full; false only when it is at its tallest.
  bool Place(int w, int h, const uint8_t* coverage, int* x, int* y);
  void ClearAtlas();
  // The face's font, at the face's size and outline.
  TTF_Font* Use(const FontFace& face);

  MappedFile fontData_[2];  // regular, bold
  // One open font per weight, its size and outline set as each face asks:
  // an open font per size held a quarter of a megabyte of tables and
  // rendered glyphs each.
  struct OpenFont {
    TTF_Font* font = nullptr;
    int pixelSize = 0, outline = 0;
  };
  OpenFont open_[2];
  std::map<std::tuple<bool, int, int>, std::unique_ptr<FontFace>> faces_;
  std::unordered_map<uint64_t, Metrics> metrics_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  // A page as wide as the largest glyph sizes need; the menu's text fills
  // a few rows of it, a whole session's sizes up to the full square.
  GlyphAtlas atlas_{2048, 128, 2048};
  std::function<void()> beforeClear_;
  int nextFaceId_ = 1;
  bool ttfStarted_ = false;
};

}  // namespace trawl::backend
