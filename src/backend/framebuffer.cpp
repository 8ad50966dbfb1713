/*
 * Builds and frees the GL objects behind one offscreen target. Create drops what the object held,
 * attaches colour and optional depth to a new framebuffer, and keeps them only if the driver
 * reports the result complete. Reset zeroes the handles and sizes, so Matches fails until a later
 * Create succeeds.
 */
#include "backend/framebuffer.h"

namespace trawl::backend {

bool Framebuffer::Create(int width, int height, int samples, bool depth) {
  Reset();
  width_ = width;
  height_ = height;
  samples_ = samples;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (samples > 0) {
    glGenRenderbuffers(1, &colorBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  } else {
    color_.Create(width, height, GL_RGBA8, GL_RGBA, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.Id(), 0);
  }
  if (depth) {
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    if (samples > 0) {
      // Depth takes the same sample count as colour; a framebuffer whose attachments differ in
      // samples is incomplete.
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    } else {
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  }
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // Leaves the default framebuffer bound, not the one bound before the call, so callers must bind
  // their target again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  TRAWL_GL_CHECK("Framebuffer::Create");
  if (!complete) Reset();
  return complete;
}

void Framebuffer::Reset() {
  if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  if (colorBuffer_) glDeleteRenderbuffers(1, &colorBuffer_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  fbo_ = colorBuffer_ = depthBuffer_ = 0;
  color_.Reset();
  width_ = height_ = samples_ = 0;
}

}  // namespace trawl::backend
