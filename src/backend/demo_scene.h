#pragma once
// A fixed scene that uses every part of the 3D renderer in the game's colours:
// waves, banks, rocks, buoys, a boat with its fisherman, fish, the dock with
// the glass tank, splash particles, sun and fog. The render tests compare it
// with a reference picture and the benchmark draws it.
#include "platform/render_data.h"

namespace trawl::backend {

// The view from behind the boat, waves frozen at `time` seconds.
RenderFrame MakeDemoScene(float time = 1.5f);
// `count` small fish of one mesh in rows ahead of the boat, for instancing.
void AddFishSchool(CameraView* camera, int count);

}  // namespace trawl::backend
