#pragma once
// The generated sprite sheet: content/Sprites/atlas.png and atlas.json
//   { "width": W, "height": H,
//     "sprites": { "name": { "x":..,"y":..,"w":..,"h":.., "border":[l,t,r,b] } },
//     "labelSprites": [ "name", ... ] }
// Pixels are kept premultiplied by alpha so filtered edges never darken.
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "backend/png_image.h"

namespace trawl::backend {

struct AtlasSprite {
  int x = 0, y = 0, w = 0, h = 0;  // atlas pixels, y down from the top row
  glm::vec4 border{0};             // left, top, right, bottom in sprite pixels
};

class SpriteAtlas {
 public:
  // Reads both files; on any problem returns false with a message naming the
  // file and what is wrong, and the atlas stays empty.
  bool Load(const std::string& pngPath, const std::string& jsonPath, std::string* error);
  // The same from the two files' bytes; the paths name them in messages.
  bool LoadBytes(std::string_view png, const std::string& pngPath, const std::string& json, const std::string& jsonPath,
                 std::string* error);
  // The JSON part alone (the image size comes from the JSON).
  bool ParseJson(const std::string& text, const std::string& sourceName, std::string* error);

  const AtlasSprite* Find(const std::string& name) const;
  // The label sprite set used by rich text (<sprite=N>); null when out of range.
  const AtlasSprite* LabelSprite(int index) const;
  // Top-left and bottom-right texture coordinates of a sprite.
  glm::vec4 UvRect(const AtlasSprite& s) const;

  const Image& Pixels() const { return image_; }
  // The atlas at half size (a 2x2 box filter of the premultiplied pixels),
  // the one smaller level the UI samples; made by Load.
  const Image& HalfPixels() const { return half_; }
  // Hand the pixels over (to be put in a texture) and keep none: the sheet
  // is then drawn from the GPU's copy, and a second one here would only hold
  // memory. The sprites' places stay.
  Image TakePixels() { return std::exchange(image_, Image{}); }
  Image TakeHalfPixels() { return std::exchange(half_, Image{}); }
  bool Empty() const { return sprites_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  // Checks the decoded image against the parsed description and keeps it.
  bool Take(Image image, const std::string& pngPath, const std::string& jsonPath, std::string* error);
  int width_ = 0, height_ = 0;
  std::unordered_map<std::string, AtlasSprite> sprites_;
  std::vector<std::string> labelSprites_;
  Image image_;
  Image half_;
};

// Half the size, each pixel the mean of the 2x2 block it covers (an odd last
// row or column is averaged with itself).
Image HalveImage(const Image& image);

}  // namespace trawl::backend
