#pragma once
// One single-channel texture page that glyph bitmaps are packed into (a
// skyline packer from stb_rect_pack, fed one glyph at a time as text first
// needs it). It lives in memory; the renderer uploads what changed. A page
// starts short and grows taller as glyphs arrive (a menu needs a sliver of
// what a whole session's sizes would): what is packed keeps its place, so
// only texture coordinates made from the old height go stale. When it is full
// at its tallest the owner clears it and rasterises again (the generation
// tells which packing a position belongs to).
#include <cstdint>
#include <memory>
#include <vector>

namespace trawl::backend {

class GlyphAtlas {
 public:
  // A square page of `size` that never grows.
  explicit GlyphAtlas(int size = 2048) : GlyphAtlas(size, size, size) {}
  // `width` wide and `firstHeight` tall, doubling in height up to `maxHeight`.
  GlyphAtlas(int width, int firstHeight, int maxHeight);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Copies a w x h coverage bitmap in; false when there is no room left.
  bool Add(int w, int h, const uint8_t* pixels, int pitch, int* x, int* y);
  // Doubles the height (up to the largest); false when it is already there.
  // Every row is dirty afterwards: a texture of the new size starts undefined.
  bool Grow();
  bool CanGrow() const { return height_ < maxHeight_; }
  // Empties the page at the height it has reached.
  void Clear();

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  uint64_t Generation() const { return generation_; }
  // Rows [dirtyTop, dirtyBottom) changed since the last MarkClean.
  bool Dirty() const { return dirtyBottom_ > dirtyTop_; }
  int DirtyTop() const { return dirtyTop_; }
  int DirtyBottom() const { return dirtyBottom_; }
  void MarkClean() { dirtyTop_ = dirtyBottom_ = 0; }

 private:
  struct Packer;  // keeps stb out of every file that draws text

  int width_, height_, maxHeight_;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<Packer> packer_;
  int dirtyTop_ = 0, dirtyBottom_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace trawl::backend
