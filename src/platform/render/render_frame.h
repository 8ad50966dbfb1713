#pragma once
// What a window draws each frame: the live scene's cameras, meshes, particles
// and UI gathered into one frame. How it is gathered stays inside the engine.
#include "platform/render_data.h"

namespace trawl {

class Engine;

RenderFrame BuildRenderFrame(Engine& engine);

}  // namespace trawl
