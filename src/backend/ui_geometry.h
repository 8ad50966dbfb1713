#pragma once
// Turns one image (plain, sprite, nine-slice, filled) into triangles in window
// pixels. The shape is worked out in the quad's own unit square (u right,
// v down) and mapped through its four corners, so rotated and scaled images
// slice and fill the same way as upright ones.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render_data.h"

namespace trawl::backend {

// How the fragment shader treats a vertex's texture.
// Sprites and glyphs sit on texture units of their own, bound for the whole
// UI, so switching between them never ends a batch; only a render texture does.
enum class UiSampling : int { None = 0, Sprite = 1, Glyph = 2, RenderTexture = 3 };

struct UiVertex {
  glm::vec2 position;  // window pixels, y down
  glm::vec2 uv;
  glm::vec4 color;     // straight alpha; the shader premultiplies
  float sampling;      // UiSampling
};

struct UiImage {
  glm::vec2 corners[4];     // window pixels: top-left, top-right, bottom-right, bottom-left
  glm::vec4 uvRect{0, 0, 1, 1};  // top-left and bottom-right texture coordinates
  UiSampling sampling = UiSampling::None;
  glm::vec4 color{1};
  // Nine-slice: borders in window pixels (left, top, right, bottom) and the
  // same borders as fractions of the uv rect. Zero borders: not sliced.
  glm::vec4 borderPixels{0};
  glm::vec4 borderUv{0};
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
};

void AppendImage(const UiImage& image, std::vector<UiVertex>* out);

// Maps a point of the unit square through the four corners.
glm::vec2 MapCorners(const glm::vec2 corners[4], glm::vec2 uv);

}  // namespace trawl::backend
