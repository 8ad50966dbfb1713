/*
 * Packs glyph bitmaps into one square byte image and tracks which rows changed. Add reserves a
 * padded rectangle, copies the bitmap inside the padding and widens the dirty range. Clear empties
 * image and packer together and raises the generation, since positions handed out before no longer
 * hold their glyphs.
 */
#include "backend/glyph_atlas.h"

#include <algorithm>
#include <cstring>

#include <stb_rect_pack.h>

namespace trawl::backend {

namespace {
constexpr int kPadding = 1;  // keeps bilinear taps from reaching a neighbour
}

struct GlyphAtlas::Packer {
  stbrp_context context{};
  std::vector<stbrp_node> nodes;  // one per column, so the skyline never runs out

  explicit Packer(int size) : nodes(static_cast<size_t>(size)) { Reset(size); }
  void Reset(int size) { stbrp_init_target(&context, size, size, nodes.data(), static_cast<int>(nodes.size())); }
};

GlyphAtlas::GlyphAtlas(int size)
    : size_(size), pixels_(static_cast<size_t>(size) * size, 0), packer_(std::make_unique<Packer>(size)) {}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Add(int w, int h, const uint8_t* pixels, int pitch, int* x, int* y) {
  // Padding goes on both sides: a 10 x 12 bitmap reserves 12 x 14, and a page of 2048 takes
  // bitmaps up to 2046 wide.
  if (w < 0 || h < 0 || w + 2 * kPadding > size_ || h + 2 * kPadding > size_) return false;
  stbrp_rect rect{};
  rect.w = w + 2 * kPadding;
  rect.h = h + 2 * kPadding;
  if (!stbrp_pack_rects(&packer_->context, &rect, 1) || !rect.was_packed) return false;
  *x = rect.x + kPadding;
  *y = rect.y + kPadding;
  for (int row = 0; row < h; ++row) {
    std::memcpy(&pixels_[static_cast<size_t>(*y + row) * size_ + *x], pixels + static_cast<size_t>(row) * pitch,
                static_cast<size_t>(w));
  }
  if (Dirty()) {
    dirtyTop_ = std::min(dirtyTop_, *y);
    dirtyBottom_ = std::max(dirtyBottom_, *y + h);
  } else {
    dirtyTop_ = *y;
    dirtyBottom_ = *y + h;
  }
  return true;
}

void GlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  packer_->Reset(size_);
  // The whole page counts as changed, so the wiped rows are uploaded too.
  dirtyTop_ = 0;
  dirtyBottom_ = size_;
  ++generation_;
}

}  // namespace trawl::backend
