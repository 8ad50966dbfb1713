/*
 * Finds which parts of a picture are opaque or hold anything, and decides each frame whether the
 * UI is drawn directly or through its kept picture. Next compares the frame with the last one seen
 * and counts how long nothing has changed; HeldTiles reduces the picture to one byte per square
 * and reuses OpaqueRects on that small grid.
 */
#include "backend/ui_layer.h"

#include <algorithm>

namespace trawl::backend {

std::vector<glm::ivec4> OpaqueRects(const unsigned char* alpha, int width, int height, int stride, int minRun,
                                    int minArea) {
  std::vector<glm::ivec4> done, open, next;
  // The extra pass at y == height finds no runs, so rectangles reaching the last row are closed
  // and tested against minArea too.
  for (int y = 0; y <= height; ++y) {
    // This row's runs, each extending an open rectangle with the same span.
    next.clear();
    for (int x = 0; y < height && x < width;) {
      if (alpha[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)] != 255) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && alpha[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)] == 255) ++x;
      if (x - start < minRun) continue;
      // Only an identical start and width continues a rectangle. A run that widens by one pixel
      // starts a new one, which keeps the results from overlapping.
      auto same = std::find_if(open.begin(), open.end(),
                               [&](const glm::ivec4& r) { return r.x == start && r.z == x - start; });
      if (same != open.end()) {
        next.push_back({same->x, same->y, same->z, same->w + 1});
        open.erase(same);
      } else {
        next.push_back({start, y, x - start, 1});
      }
    }
    // Continued rectangles were erased from `open`, so those left ended on the row before.
    for (const glm::ivec4& r : open)
      if (r.z * r.w >= minArea) done.push_back(r);
    open.swap(next);
  }
  return done;
}

std::vector<glm::ivec4> HeldTiles(const unsigned char* alpha, int width, int height, int stride, int tile) {
  if (width <= 0 || height <= 0 || tile <= 0) return {};
  const int cols = (width + tile - 1) / tile, rows = (height + tile - 1) / tile;
  // One byte per square, 255 where it holds anything: the squares' own
  // opaque rectangles are then the ones to lay.
  std::vector<unsigned char> held(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = alpha + static_cast<size_t>(y) * static_cast<size_t>(stride);
    unsigned char* squares = &held[static_cast<size_t>(y / tile) * static_cast<size_t>(cols)];
    for (int x = 0; x < width; ++x) squares[x / tile] |= row[x] != 0 ? 255 : 0;
  }
  std::vector<glm::ivec4> rects = OpaqueRects(held.data(), cols, rows, cols, 1, 1);
  for (glm::ivec4& r : rects) {
    const int x = r.x * tile, y = r.y * tile;
    // Back to pixels, cut at the edge: with width 10 and tile 4, squares 1 and 2 give x = 4 and
    // width min(10, 12) - 4 = 6.
    r = {x, y, std::min(width, (r.x + r.z) * tile) - x, std::min(height, (r.y + r.w) * tile) - y};
  }
  return rects;
}

bool UiLayer::Keepable(const std::vector<UICommand>& ui) {
  return !ui.empty() && std::none_of(ui.begin(), ui.end(), [](const UICommand& c) {
    return c.kind == UICommand::Kind::Quad && !c.quad.texture.empty();
  });
}

// For an unchanging UI that can be kept, successive frames answer DrawDirect, DrawDirect, Redraw,
// Reuse. A change of canvas or screen size restarts the count just as a changed command does.
UiLayer::Plan UiLayer::Next(const RenderFrame& frame, glm::ivec2 screen) {
  if (screen == lastScreen_ && frame.canvasSize == lastCanvas_ && frame.ui == last_) {
    sameFor_ = std::min(sameFor_ + 1, kSettleFrames);
  } else {
    last_ = frame.ui;
    lastCanvas_ = frame.canvasSize;
    lastScreen_ = screen;
    sameFor_ = 0;
    kept_ = false;
  }
  if (sameFor_ < kSettleFrames || !Keepable(last_)) return Plan::DrawDirect;
  if (kept_) return Plan::Reuse;
  // Set before the picture is drawn, so the caller must act on Redraw at once or call Forget.
  kept_ = true;
  return Plan::Redraw;
}

void UiLayer::Forget() {
  // As if nothing had been seen: the UI must hold still again first.
  last_.clear();
  lastScreen_ = {0, 0};
  sameFor_ = 0;
  kept_ = false;
}

}  // namespace trawl::backend
