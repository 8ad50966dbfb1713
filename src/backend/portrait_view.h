#pragma once
// The game is laid out for a portrait screen. A window wider than 9:16 (a
// desktop monitor in fullscreen, a landscape window) shows a 9:16 view
// centred in it, full height, with a soft backdrop on the sides; a narrower
// or taller window is all view. The game's screen is the view: its size, the
// pointer's coordinates and the UI's layout are the view's, in window pixels.
#include <glm/glm.hpp>

namespace trawl::backend {

struct ViewRect {
  glm::ivec2 offset{0};  // of the view's top-left corner in the window, pixels
  glm::ivec2 size{1};

  bool Covers(glm::ivec2 drawable) const { return offset == glm::ivec2(0) && size == drawable; }
  // Window pixels to view pixels (may fall outside the view: a drag that
  // slides onto the side keeps going).
  glm::vec2 ToView(glm::vec2 windowPixels) const { return windowPixels - glm::vec2(offset); }
};

ViewRect PortraitView(glm::ivec2 drawable);

}  // namespace trawl::backend
