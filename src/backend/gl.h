#pragma once
// OpenGL 3.3 core entry points. Linux GL libraries export every core entry
// point, so we link against them directly instead of loading pointers. The
// browser build draws with WebGL 2, which is OpenGL ES 3.0: the renderer uses
// only what the two have in common.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#endif

#include <string>

namespace trawl::backend {

// Debug builds report (once per call site) any GL error raised since the last
// check; release builds compile it away.
#ifndef NDEBUG
void CheckGlErrors(const char* where);
#define TRAWL_GL_CHECK(where) ::trawl::backend::CheckGlErrors(where)
#else
#define TRAWL_GL_CHECK(where) ((void)0)
#endif

}  // namespace trawl::backend
