/*
 * Turns codepoints into measured, rasterised glyphs packed in one atlas, using a single open
 * SDL_ttf font per weight. Open maps the font files and must succeed before Face can give
 * anything; the other calls take the face it returns. Faces of one weight share a font, so Use
 * sets its size and outline again before each measurement or drawing. Metrics and glyphs are
 * cached by face and codepoint. When the atlas can grow no further it is wiped, and GetGlyph
 * returns null so that the caller asks again.
 */
#include "backend/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace trawl::backend {

namespace {

constexpr const char* kFontFiles[2] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};
constexpr size_t kMaxFaces = 64;

// The face id fills the high half and the codepoint the low half: face 3 with 'A' (0x41) gives
// 0x300000041. Ids are not reused when faces are dropped, so a new face cannot match an old one's
// entries.
uint64_t GlyphKey(const FontFace& face, uint32_t codepoint) {
  return (static_cast<uint64_t>(face.id) << 32) | codepoint;
}

}  // namespace

FontCache::FontCache() = default;

FontCache::~FontCache() {
  // Fonts close before TTF_Quit, and before the members are destroyed, because they still read
  // from fontData_.
  for (OpenFont& f : open_) {
    if (f.font) TTF_CloseFont(f.font);
  }
  if (ttfStarted_) TTF_Quit();  // counted: other caches keep theirs
}

std::vector<std::string> FontCache::SearchDirs() {
  std::vector<std::string> dirs;
  // Goes first because Open takes the first directory that has the file. Each weight is searched
  // for separately, so the two may come from different directories.
  if (const char* env = SDL_getenv("TRAWL_FONT_DIR")) dirs.emplace_back(env);
  dirs.insert(dirs.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                           "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/usr/share/fonts/dejavu-sans-fonts",
                           "/usr/local/share/fonts/dejavu"});
  return dirs;
}

bool FontCache::Open(std::string* error) {
  // A failed Open leaves the library started, so a second try does not raise SDL_ttf's count again
  // and the destructor's one TTF_Quit still balances it.
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      if (error) *error = std::string("SDL_ttf does not start: ") + TTF_GetError();
      return false;
    }
    ttfStarted_ = true;
  }
  const auto dirs = SearchDirs();
  for (int i = 0; i < 2; ++i) {
    bool found = false;
    for (const auto& dir : dirs) {
      if (fontData_[i].Open(dir + "/" + kFontFiles[i])) {
        found = true;
        break;
      }
    }
    if (!found) {
      if (error) {
        *error = std::string("font ") + kFontFiles[i] + " not found (install fonts-dejavu-core); looked in:";
        for (const auto& dir : dirs) *error += " " + dir;
      }
      return false;
    }
  }
  return true;
}

const FontFace* FontCache::Face(bool bold, int pixelSize, int outline) {
  // Clamped before the key is made, so requests for 0 and 1 pixels share one face.
  pixelSize = std::clamp(pixelSize, 1, 1000);
  auto key = std::make_tuple(bold, pixelSize, outline);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
  const auto& data = fontData_[bold ? 1 : 0];
  if (data.Empty()) return nullptr;
  // Reached only for a new face: the 65th drops the 64 held. FontFace pointers returned earlier
  // die here, so callers must not keep one across a Face call that may add a face.
  if (faces_.size() >= kMaxFaces) {
    // Many sizes come and go while a label shrinks to fit; start afresh
    // rather than hold every one of them.
    ClearAtlas();
    faces_.clear();
    metrics_.clear();
  }
  OpenFont& open = open_[bold ? 1 : 0];
  if (!open.font) {
    // The font reads straight from this memory without a copy, so fontData_ must outlive it. The 1
    // passed below makes SDL_ttf close the stream itself.
    SDL_RWops* rw = SDL_RWFromConstMem(data.Data(), static_cast<int>(data.Size()));
    open.font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!open.font) return nullptr;
    open.pixelSize = pixelSize;
    open.outline = 0;
  }
  auto face = std::make_unique<FontFace>();
  face->font = open.font;
  face->id = nextFaceId_++;
  face->bold = bold;
  face->pixelSize = pixelSize;
  face->outline = 0;  // the plain face's measures
  TTF_Font* font = Use(*face);
  if (!font) return nullptr;
  face->ascent = TTF_FontAscent(font);
  face->descent = TTF_FontDescent(font);
  face->lineSkip = TTF_FontLineSkip(font);
  face->height = TTF_FontHeight(font);
  // Set only after measuring; the next Use applies it to the shared font.
  face->outline = outline;
  return faces_.emplace(key, std::move(face)).first->second.get();
}

TTF_Font* FontCache::Use(const FontFace& face) {
  OpenFont& open = open_[face.bold ? 1 : 0];
  // Changed only when different, since a new size or outline makes SDL_ttf throw away the glyphs
  // it has rendered.
  if (open.pixelSize != face.pixelSize) {
    if (TTF_SetFontSize(open.font, face.pixelSize) != 0) return nullptr;
    open.pixelSize = face.pixelSize;
  }
  if (open.outline != face.outline) {
    TTF_SetFontOutline(open.font, face.outline);
    open.outline = face.outline;
  }
  return open.font;
}

const FontCache::Metrics& FontCache::GlyphMetrics(const FontFace& face, uint32_t codepoint) {
  uint64_t key = GlyphKey(face, codepoint);
  if (auto it = metrics_.find(key); it != metrics_.end()) return it->second;
  Metrics m;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  // On failure the zero metrics are cached too, so the glyph advances by nothing and is not
  // measured again.
  if (TTF_GlyphMetrics32(Use(face), codepoint, &minx, &maxx, &miny, &maxy, &advance) == 0) {
    m.advance = advance;
    m.minX = minx;
  }
  return metrics_.emplace(key, m).first->second;
}

uint32_t FontCache::Drawable(const FontFace& face, uint32_t codepoint) {
  TTF_Font* font = Use(face);
  if (codepoint == ' ' || TTF_GlyphIsProvided32(font, codepoint)) return codepoint;
  if (TTF_GlyphIsProvided32(font, 0xFFFD)) return 0xFFFD;
  return '?';
}

int FontCache::Advance(const FontFace& face, uint32_t codepoint) { return GlyphMetrics(face, codepoint).advance; }

int FontCache::Kerning(const FontFace& face, uint32_t left, uint32_t right) {
  return TTF_GetFontKerningSizeGlyphs32(Use(face), left, right);
}

bool FontCache::Place(int w, int h, const uint8_t* coverage, int* x, int* y) {
  if (atlas_.Add(w, h, coverage, w, x, y)) return true;
  while (atlas_.CanGrow()) {
    // Coordinates already handed out are fractions of the old height: what
    // uses them goes out first.
    if (beforeClear_) beforeClear_();
    atlas_.Grow();
    if (atlas_.Add(w, h, coverage, w, x, y)) return true;
  }
  return false;
}

// The callback runs while the old pixels are still there for pending draws. The glyphs go with the
// page because they hold positions in it, which ends every Glyph pointer handed out; faces and
// metrics stay.
void FontCache::ClearAtlas() {
  if (beforeClear_) beforeClear_();
  atlas_.Clear();
  glyphs_.clear();
}

bool FontCache::Rasterise(const FontFace& face, uint32_t codepoint, Glyph* out, bool* atlasFull) {
  const Metrics& m = GlyphMetrics(face, codepoint);
  out->advance = m.advance;
  SDL_Surface* s = TTF_RenderGlyph32_Blended(Use(face), codepoint, SDL_Color{255, 255, 255, 255});
  // A space that yields no surface still succeeds, as a glyph without ink.
  if (!s) return codepoint == ' ';
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) {
    SDL_FreeSurface(s);
    return false;
  }
  SDL_LockSurface(argb);
  // Only the inked box goes into the atlas.
  int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
  auto alpha = [&](int x, int y) {
    // The pitch counts bytes and may include padding, so the row is found in bytes before it is
    // read as pixels.
    const auto* row = static_cast<const uint32_t*>(static_cast<const void*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch));
    return static_cast<uint8_t>(row[x] >> 24);
  };
  // The box starts inside out (x1 = -1), so a glyph without ink leaves x1 below x0, packs nothing
  // and keeps w at 0. Ink in columns 3 to 11 gives x0 = 3 and w = 9.
  for (int y = 0; y < argb->h; ++y) {
    for (int x = 0; x < argb->w; ++x) {
      if (alpha(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
    }
  }
  bool ok = true;
  if (x1 >= x0) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    std::vector<uint8_t> coverage(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) coverage[static_cast<size_t>(y) * w + x] = alpha(x0 + x, y0 + y);
    }
    int ax = 0, ay = 0;
    if (Place(w, h, coverage.data(), &ax, &ay)) {
      // A rendered glyph starts left of the pen by any negative left bearing
      // and hangs from the ascent line; an outlined one is grown by the
      // outline on every side.
      const Metrics& plain = m;
      out->atlasX = ax;
      out->atlasY = ay;
      out->w = w;
      out->h = h;
      // With minX -1, x0 0 and outline 2 this is -3. A positive bearing adds nothing here; x0
      // already counts the empty columns. Below, y0 5 and ascent 19 give 5 - 19 - 2 = -16, so the
      // bitmap starts 16 pixels above the baseline.
      out->offsetX = std::min(0, plain.minX) + x0 - face.outline;
      out->offsetY = y0 - face.ascent - face.outline;
    } else {
      *atlasFull = true;
      ok = false;
    }
  }
  SDL_UnlockSurface(argb);
  if (argb != s) SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  return ok;
}

const Glyph* FontCache::GetGlyph(const FontFace& face, uint32_t codepoint) {
  uint64_t key = GlyphKey(face, codepoint);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  Glyph g;
  bool atlasFull = false;
  if (!Rasterise(face, codepoint, &g, &atlasFull)) {
    // The full page is wiped but the glyph is not retried here: glyphs the caller fetched earlier
    // are gone as well, and null tells it so.
    if (atlasFull) {
      ClearAtlas();
      return nullptr;
    }
    // Any other failure is stored as an empty glyph with its advance, so the text keeps its
    // spacing and the glyph is not rendered again on each call.
    g = Glyph{};
    g.advance = GlyphMetrics(face, codepoint).advance;
  }
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace trawl::backend
