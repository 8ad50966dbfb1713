#include "backend/ui_layer.h"

#include <algorithm>

namespace trawl::backend {

std::vector<glm::ivec4> OpaqueRects(const unsigned char* alpha, int width, int height, int stride, int minRun,
                                    int minArea) {
  std::vector<glm::ivec4> done, open, next;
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
      auto same = std::find_if(open.begin(), open.end(),
                               [&](const glm::ivec4& r) { return r.x == start && r.z == x - start; });
      if (same != open.end()) {
        next.push_back({same->x, same->y, same->z, same->w + 1});
        open.erase(same);
      } else {
        next.push_back({start, y, x - start, 1});
      }
    }
    for (const glm::ivec4& r : open)
      if (r.z * r.w >= minArea) done.push_back(r);
    open.swap(next);
  }
  return done;
}

bool UiLayer::Keepable(const std::vector<UICommand>& ui) {
  return !ui.empty() && std::none_of(ui.begin(), ui.end(), [](const UICommand& c) {
    return c.kind == UICommand::Kind::Quad && !c.quad.texture.empty();
  });
}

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
