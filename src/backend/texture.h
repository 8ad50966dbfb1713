#pragma once
// An owned GL texture name.
#include <utility>

#include "backend/gl.h"

namespace trawl::backend {

class Texture {
 public:
  Texture() = default;
  ~Texture() { Reset(); }
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  Texture(Texture&& o) noexcept : id_(std::exchange(o.id_, 0)), width_(o.width_), height_(o.height_) {}
  Texture& operator=(Texture&& o) noexcept {
    if (this != &o) {
      Reset();
      id_ = std::exchange(o.id_, 0);
      width_ = o.width_;
      height_ = o.height_;
    }
    return *this;
  }

  // Allocates storage (`pixels` may be null) with linear filtering and clamped edges.
  void Create(int width, int height, GLenum internalFormat, GLenum format, const void* pixels, bool mipmaps = false);
  // Storage for `levels` levels from `width` x `height` down, filled later by
  // Upload; linear filtering within a level, clamped edges. Immutable where
  // the driver has it, so it holds those levels and no more. Leaves it bound.
  void CreateLevels(int width, int height, int levels, GLenum internalFormat);
  // One level's pixels (`format`, bytes), into the bound texture of CreateLevels.
  void Upload(int level, GLenum format, const void* pixels);
  void Reset();
  GLuint Id() const { return id_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  GLuint id_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace trawl::backend
