#pragma once
// Turns the active canvases into the renderer's UI command list: back to front,
// canvases by sortingOrder, each tree depth first in sibling order. Corners are
// in canvas pixels, y down from the top-left. Colours carry the widget tints and
// every CanvasGroup's alpha; a pressed widget's subtree sits 6 px lower.
#include <vector>

#include "platform/render_data.h"

namespace trawl {

// How far a pressed widget sinks, in canvas pixels.
inline constexpr float kPressedOffset = 6.0f;

// The screen-space canvases, into f.ui and f.canvasSize.
void GatherUi(RenderFrame& f);

// The world-space canvases that show anything, each with its commands in its
// own canvas pixels (y down from the rect's top-left, unscaled); `layers`, when
// given, gets each one's layer, in the same order.
std::vector<WorldCanvasDraw> GatherWorldCanvases(std::vector<int>* layers = nullptr);

}  // namespace trawl
