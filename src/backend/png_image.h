#pragma once
// RGBA8 images in memory and as PNG files (stb).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trawl::backend {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top first, 4 bytes a pixel

  bool Empty() const { return width <= 0 || height <= 0; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// The largest side an image read may have (the sprite atlas is 2048).
constexpr int kMaxImageSide = 8192;

bool ReadPng(const std::string& path, Image* out, std::string* error);
// PNG file bytes; `name` is for the messages.
bool ReadPngBytes(std::string_view bytes, const std::string& name, Image* out, std::string* error);
bool WritePng(const std::string& path, const Image& image, std::string* error);

}  // namespace trawl::backend
