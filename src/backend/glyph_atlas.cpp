#include "backend/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace trawl::backend {

namespace {
constexpr int kPadding = 1;  // keeps bilinear taps from reaching a neighbour
}

GlyphAtlas::GlyphAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, 0) {}

bool GlyphAtlas::Add(int w, int h, const uint8_t* pixels, int pitch, int* x, int* y) {
  if (w + 2 * kPadding > size_ || h + 2 * kPadding > size_) return false;
  if (shelfX_ + w + 2 * kPadding > size_) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 2 * kPadding > size_) return false;
  *x = shelfX_ + kPadding;
  *y = shelfY_ + kPadding;
  for (int row = 0; row < h; ++row) {
    std::memcpy(&pixels_[static_cast<size_t>(*y + row) * size_ + *x], pixels + static_cast<size_t>(row) * pitch,
                static_cast<size_t>(w));
  }
  shelfX_ += w + 2 * kPadding;
  shelfHeight_ = std::max(shelfHeight_, h + 2 * kPadding);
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
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  dirtyTop_ = 0;
  dirtyBottom_ = size_;
  ++generation_;
}

}  // namespace trawl::backend
