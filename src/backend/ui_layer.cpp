#include "backend/ui_layer.h"

#include <algorithm>

namespace trawl::backend {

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
