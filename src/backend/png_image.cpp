/*
 * Moves RGBA8 images between memory and disk through stb, reporting failure as false plus an
 * optional message.
 */
#include "backend/png_image.h"

#include <cerrno>
#include <cstring>

#include <stb_image.h>
#include <stb_image_write.h>

namespace trawl::backend {

bool ReadPng(const std::string& path, Image* out, std::string* error) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb expand every image to RGBA, whatever `channels` reports, so the copy
  // below can count 4 bytes a pixel.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    if (error) *error = path + ": cannot read the image (" + (stbi_failure_reason() ? stbi_failure_reason() : "?") + ")";
    return false;
  }
  out->width = w;
  out->height = h;
  out->rgba.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  if (image.Empty()) {
    if (error) *error = path + ": nothing to write (empty image)";
    return false;
  }
  // The last argument is the row stride in bytes; rows are tightly packed.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    if (error) *error = path + ": cannot write the PNG (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace trawl::backend
