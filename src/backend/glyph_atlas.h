#pragma once
// One single-channel texture page that glyph bitmaps are packed into (a
// skyline packer from stb_rect_pack, fed one glyph at a time as text first
// needs it). It lives in memory; the renderer uploads what changed. When it is
// full the owner clears it and rasterises again (the generation tells which
// packing a position belongs to).
#include <cstdint>
#include <memory>
#include <vector>

namespace trawl::backend {

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 2048);
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Copies a w x h coverage bitmap in; false when there is no room left.
  bool Add(int w, int h, const uint8_t* pixels, int pitch, int* x, int* y);
  void Clear();

  int Size() const { return size_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  uint64_t Generation() const { return generation_; }
  // Rows [dirtyTop, dirtyBottom) changed since the last MarkClean.
  bool Dirty() const { return dirtyBottom_ > dirtyTop_; }
  int DirtyTop() const { return dirtyTop_; }
  int DirtyBottom() const { return dirtyBottom_; }
  void MarkClean() { dirtyTop_ = dirtyBottom_ = 0; }

 private:
  struct Packer;  // keeps stb out of every file that draws text

  int size_;
  std::vector<uint8_t> pixels_;
  std::unique_ptr<Packer> packer_;
  int dirtyTop_ = 0, dirtyBottom_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace trawl::backend
