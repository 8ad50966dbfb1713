#pragma once
// The UI command builders, under the names the render tests use.
#include "backend/ui_frame_builders.h"

namespace trawl::backend::testing {
using backend::AddQuad;
using backend::AddText;
using backend::SetRect;
}  // namespace trawl::backend::testing
