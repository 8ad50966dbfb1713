/*
 * Allocates, fills and frees one GL texture. Create and CreateLevels first drop any earlier name
 * through Reset, then leave the new one bound on the active texture unit. Upload names no texture
 * and writes to whatever is bound there, so it has to run before another bind replaces it. The
 * stored width and height are those of level 0, and each level's size is derived from them.
 */
#include "backend/texture.h"

#include <algorithm>

namespace trawl::backend {

void Texture::Create(int width, int height, GLenum internalFormat, GLenum format, const void* pixels, bool mipmaps) {
  Reset();
  glGenTextures(1, &id_);
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows arrive tightly packed. GL's default alignment of 4 would misread one-byte pixels whenever
  // the width is not a multiple of 4.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  TRAWL_GL_CHECK("Texture::Create");
}

void Texture::CreateLevels(int width, int height, int levels, GLenum internalFormat) {
  Reset();
  glGenTextures(1, &id_);
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, id_);
  // Only this call's error decides; a lost context reports its loss once.
  for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glTexStorage2D(GL_TEXTURE_2D, levels, internalFormat, width, height);
  if (glGetError() != GL_NO_ERROR) {
    // No immutable storage: the levels one by one, as the driver then allows.
    for (int l = 0; l < levels; ++l) {
      // Sizes halve and round down but stop at 1: a 5 x 2 texture has levels 5 x 2, 2 x 1 and 1 x
      // 1.
      glTexImage2D(GL_TEXTURE_2D, l, static_cast<GLint>(internalFormat), std::max(1, width >> l), std::max(1, height >> l), 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
  }
  // GL's default maximum level is far higher. Without this limit, levels made one by one would
  // count as an incomplete chain under mipmap filtering.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  TRAWL_GL_CHECK("Texture::CreateLevels");
}

void Texture::Upload(int level, GLenum format, const void* pixels) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, std::max(1, width_ >> level), std::max(1, height_ >> level), format,
                  GL_UNSIGNED_BYTE, pixels);
  TRAWL_GL_CHECK("Texture::Upload");
}

void Texture::Reset() {
  // Name 0 means nothing is owned, so an empty or moved-from texture makes no GL call here.
  if (id_) glDeleteTextures(1, &id_);
  id_ = 0;
  width_ = height_ = 0;
}

}  // namespace trawl::backend
