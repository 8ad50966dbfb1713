#pragma once
// Fixed frames that use every part of the renderers in the game's colours.
// The render tests compare them with reference pictures and the benchmark
// draws them; they are also handy for judging the look by eye.
#include "platform/render_data.h"

namespace trawl::backend {

// Waves, banks, rocks, buoys, a boat with its fisherman, fish, the dock with
// the glass tank, splash particles, sun and fog, seen from behind the boat
// with the waves frozen at `time` seconds.
RenderFrame MakeDemoScene(float time = 1.5f);
// Every kind of UI widget on one settings-like screen (nine-slice panel,
// buttons in their states, toggle, slider, radial and bar fills, text sizes,
// outlines, rich text with the inline coin), over a plain sky.
RenderFrame MakeDemoUi(glm::vec2 canvasSize);
// `count` small fish of one mesh in rows ahead of the boat, for instancing.
void AddFishSchool(CameraView* camera, int count);

}  // namespace trawl::backend
