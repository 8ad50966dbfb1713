#pragma once
// When the screen's UI can be laid over the 3D view from a kept picture of
// it. A menu's buttons, cards and labels stand still while the water under
// them moves, yet drawing them (every glyph and nine-sliced sprite blended
// over the view) costs a software rasteriser nearly as much as the water.
// Once the UI has held still for a few frames it is drawn once into a
// picture of its own, premultiplied over a clear background, and each frame
// lays that picture over the view: the same blend in two steps, so the same
// pixels to within rounding. Any change to what the UI draws (a label's
// text, a sprite, a colour, a position, a tween's step) is drawn straight
// onto the view that same frame. Where the kept picture is wholly opaque
// nothing under it shows, so the view's depth is set to the near plane there
// first and the water under a card or a button is never shaded.
#include <vector>

#include <glm/glm.hpp>

#include "platform/render_data.h"

namespace trawl::backend {

// Rectangles (x, y, width, height; rows bottom first, as GL reads them) that
// together cover the pixels of `alpha` (width x height, one byte per pixel,
// `stride` bytes apart) that are wholly opaque, none overlapping; runs shorter
// than `minRun` pixels and rectangles of fewer than `minArea` are left out.
std::vector<glm::ivec4> OpaqueRects(const unsigned char* alpha, int width, int height, int stride, int minRun,
                                    int minArea);

// The squares of `tile` pixels of `alpha` (laid out as for OpaqueRects)
// that hold anything not wholly transparent, as rectangles (x, y, width,
// height; rows bottom first) none overlapping, cut at the picture's edges:
// where the kept UI picture has to be laid. Elsewhere laying it changes
// nothing, yet a software rasteriser would blend every pixel.
std::vector<glm::ivec4> HeldTiles(const unsigned char* alpha, int width, int height, int stride, int tile);

class UiLayer {
 public:
  // Frames the UI must stay the same before it is drawn into the kept
  // picture: a UI that changes every frame would otherwise pay for the
  // picture and the laying over each time.
  static constexpr int kSettleFrames = 2;

  enum class Plan {
    DrawDirect,  // draw the UI straight onto the view
    Redraw,      // draw it into the kept picture, then lay that over the view
    Reuse,       // lay the kept picture over the view
  };

  // Looks at this frame's UI, drawn at `screen`, and says what to do.
  Plan Next(const RenderFrame& frame, glm::ivec2 screen);
  // Forgets the kept picture (its target was lost).
  void Forget();

 private:
  // A render texture shows whatever its camera drew this frame.
  static bool Keepable(const std::vector<UICommand>& ui);

  std::vector<UICommand> last_;
  glm::vec2 lastCanvas_{0};
  glm::ivec2 lastScreen_{0};
  int sameFor_ = 0;
  bool kept_ = false;  // the kept picture holds last_
};

}  // namespace trawl::backend
