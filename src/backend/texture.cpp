/*
 * Allocates a 2D texture from byte pixels and releases it again. Create drops the previous texture
 * first, so an object can be reused, and leaves the new one bound.
 */
#include "backend/texture.h"

namespace trawl::backend {

void Texture::Create(int width, int height, GLenum internalFormat, GLenum format, const void* pixels, bool mipmaps) {
  Reset();
  glGenTextures(1, &id_);
  width_ = width;
  height_ = height;
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows are tightly packed; the default alignment of 4 would misread a 3-pixel row of single
  // bytes.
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

void Texture::Reset() {
  if (id_) glDeleteTextures(1, &id_);
  // Zeroing the name makes a repeated Reset harmless, including the destructor's.
  id_ = 0;
  width_ = height_ = 0;
}

}  // namespace trawl::backend
