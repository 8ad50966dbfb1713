#pragma once
// An offscreen colour (+ depth) target: a sampled texture for render-texture
// cameras and the presented frame, or multisampled renderbuffers for the
// anti-aliased scene.
#include "backend/gl.h"
#include "backend/texture.h"

namespace trawl::backend {

class Framebuffer {
 public:
  Framebuffer() = default;
  ~Framebuffer() { Reset(); }
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  // samples 0: colour goes to a texture (ColorTexture()); > 0: multisampled.
  // `depth` false: colour only, for targets that are only ever copied into.
  // Returns false when the driver refuses the combination.
  bool Create(int width, int height, int samples, bool depth = true);
  void Reset();
  bool Matches(int width, int height, int samples) const {
    return fbo_ != 0 && width == width_ && height == height_ && samples == samples_;
  }

  GLuint Id() const { return fbo_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Samples() const { return samples_; }
  const Texture& ColorTexture() const { return color_; }

 private:
  GLuint fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  Texture color_;
  int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace trawl::backend
