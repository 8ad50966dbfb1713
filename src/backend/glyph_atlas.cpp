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

  Packer(int width, int height) : nodes(static_cast<size_t>(width)) { Reset(width, height); }
  void Reset(int width, int height) {
    stbrp_init_target(&context, width, height, nodes.data(), static_cast<int>(nodes.size()));
  }
  // The skyline only compares heights against the page's: a taller page
  // keeps every packed rectangle where it is and adds room above the line.
  void Heighten(int height) { context.height = height; }
};

GlyphAtlas::GlyphAtlas(int width, int firstHeight, int maxHeight)
    : width_(std::max(1, width)),
      height_(std::clamp(firstHeight, 1, std::max(1, maxHeight))),
      maxHeight_(std::max(1, maxHeight)),
      pixels_(static_cast<size_t>(width_) * height_, 0),
      packer_(std::make_unique<Packer>(width_, height_)) {}

GlyphAtlas::~GlyphAtlas() = default;

bool GlyphAtlas::Add(int w, int h, const uint8_t* pixels, int pitch, int* x, int* y) {
  if (w < 0 || h < 0 || w + 2 * kPadding > width_ || h + 2 * kPadding > height_) return false;
  stbrp_rect rect{};
  rect.w = w + 2 * kPadding;
  rect.h = h + 2 * kPadding;
  if (!stbrp_pack_rects(&packer_->context, &rect, 1) || !rect.was_packed) return false;
  *x = rect.x + kPadding;
  *y = rect.y + kPadding;
  for (int row = 0; row < h; ++row) {
    std::memcpy(&pixels_[static_cast<size_t>(*y + row) * width_ + *x], pixels + static_cast<size_t>(row) * pitch,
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

bool GlyphAtlas::Grow() {
  if (!CanGrow()) return false;
  height_ = std::min(maxHeight_, height_ * 2);
  // Rows run the page's width, so the new ones simply follow the old.
  pixels_.resize(static_cast<size_t>(width_) * height_, 0);
  packer_->Heighten(height_);
  dirtyTop_ = 0;
  dirtyBottom_ = height_;
  return true;
}

void GlyphAtlas::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  packer_->Reset(width_, height_);
  dirtyTop_ = 0;
  dirtyBottom_ = height_;
  ++generation_;
}

}  // namespace trawl::backend
