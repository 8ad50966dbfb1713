/*
 * Drains OpenGL's error flags in debug builds, looping because glGetError returns one flag per
 * call, and logs each code once per place.
 */
#include "backend/gl.h"

#include <cstdio>

#include "backend/log.h"

namespace trawl::backend {

#ifndef NDEBUG
void CheckGlErrors(const char* where) {
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", e);
    LogOnce(LogLevel::Error, std::string("gl:") + where + code, std::string("OpenGL error ") + code + " in " + where);
  }
}
#endif

}  // namespace trawl::backend
