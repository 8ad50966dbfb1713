/*
 * Reads and writes RGBA8 images, with stb doing the PNG coding. ReadPng loads the whole file into
 * memory and hands it to ReadPngBytes, which checks the header's size, decodes, and fills the
 * caller's image last, so a failed read leaves that image as it was. Failures return false and put
 * a message in error, which may be null.
 */
#include "backend/png_image.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>

#include <stb_image.h>
#include <stb_image_write.h>

namespace trawl::backend {

bool ReadPng(const std::string& path, Image* out, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  // In blocks: a character at a time took a few ms for the sprite sheet alone.
  if (in) {
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
  }
  // Reaching the end of the file sets the fail bit too, so only a failure without end-of-file
  // counts here. An empty file passes and is refused by the header check in ReadPngBytes.
  if (!in && !in.eof()) {
    if (error) *error = path + ": cannot read the image (" + std::strerror(errno) + ")";
    return false;
  }
  return ReadPngBytes(bytes, path, out, error);
}

bool ReadPngBytes(std::string_view bytes, const std::string& name, Image* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = name + ": cannot read the image (" + why + ")";
    return false;
  };
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("the file is too big");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // The header's size is checked before anything is decoded: a few bytes can
  // claim an image of gigabytes.
  if (!stbi_info_from_memory(data, size, &w, &h, &channels))
    return fail(stbi_failure_reason() ? stbi_failure_reason() : "not an image");
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return fail(std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " + std::to_string(kMaxImageSide) +
                " a side");
  // The 4 asks for four channels whatever the file holds; channels still receives the file's own
  // count, so the copy below must not use it.
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels) return fail(stbi_failure_reason() ? stbi_failure_reason() : "?");
  out->width = w;
  out->height = h;
  out->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  if (image.Empty()) {
    if (error) *error = path + ": nothing to write (empty image)";
    return false;
  }
  // Rows are packed without padding, so rgba must hold height times this stride.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    if (error) *error = path + ": cannot write the PNG (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace trawl::backend
