/*
 * Loads a sprite sheet from a JSON description and a PNG, then answers lookups by sprite name or
 * label index. Load and LoadBytes differ only in where the bytes come from: both parse the
 * description first, then decode the image and pass it to Take, which compares the sizes,
 * premultiplies the colours and makes the half-size copy. Parsing starts from an empty atlas, and
 * a failure from then on empties it again, so no half-read description remains.
 */
#include "backend/sprite_atlas.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/json_text.h"

namespace trawl::backend {

namespace {

// Whole numbers a quarter of int's range at most, so sums of two never overflow.
bool ReadInt(const nlohmann::json& j, const char* key, int* out) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return false;
  const double d = it->get<double>();
  // The range is tested before the cast because converting an out-of-range double to int is
  // undefined, and the negated form also turns away NaN. 3.0 passes and 3.5 does not.
  if (!(d >= -(1 << 29) && d <= (1 << 29)) || d != static_cast<double>(static_cast<int>(d))) return false;
  *out = static_cast<int>(d);
  return true;
}

// Drops trailing zeros for messages: 4.0f gives "4", where std::to_string would give "4.000000".
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

}  // namespace

bool SpriteAtlas::ParseJson(const std::string& text, const std::string& sourceName, std::string* error) {
  *this = SpriteAtlas{};
  // Returns false so that each check can report, reset the atlas and leave in one statement.
  auto fail = [&](const std::string& what) {
    if (error) *error = sourceName + ": " + what;
    *this = SpriteAtlas{};
    return false;
  };
  nlohmann::json doc;
  JsonTextError bad;
  if (!ParseJsonText(text, &doc, &bad)) return fail(bad.Message());
  if (!doc.is_object()) return fail("not a JSON object");
  // Read straight into the members, since the sprite bounds below are checked against them.
  if (!ReadInt(doc, "width", &width_) || !ReadInt(doc, "height", &height_) || width_ <= 0 || height_ <= 0) {
    return fail("/width and /height must be positive numbers");
  }
  auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_object()) return fail("/sprites must be an object");
  for (auto it = sprites->begin(); it != sprites->end(); ++it) {
    const std::string where = "/sprites/" + JsonPointerStep(it.key());
    if (!it->is_object()) return fail(where + " must be an object");
    AtlasSprite s;
    if (!ReadInt(*it, "x", &s.x) || !ReadInt(*it, "y", &s.y) || !ReadInt(*it, "w", &s.w) || !ReadInt(*it, "h", &s.h)) {
      return fail(where + " needs numbers x, y, w, h");
    }
    // Touching the far edge is allowed: in an atlas 64 wide, x 48 with w 16 ends at 64 and passes,
    // while w 17 fails. ReadInt's limit keeps these sums from overflowing.
    if (s.x < 0 || s.y < 0 || s.w <= 0 || s.h <= 0 || s.x + s.w > width_ || s.y + s.h > height_) {
      return fail(where + " lies outside the " + std::to_string(width_) + "x" + std::to_string(height_) + " atlas");
    }
    if (auto b = it->find("border"); b != it->end()) {
      if (!b->is_array() || b->size() != 4) return fail(where + "/border must be [left, top, right, bottom]");
      for (int i = 0; i < 4; ++i) {
        const auto& v = (*b)[static_cast<size_t>(i)];
        // The type is tested first because get<double> throws on a value such as a string. Unlike
        // the coordinates, borders may be fractions.
        if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1e6))
          return fail(where + "/border/" + std::to_string(i) + " must be a number from 0 to 1000000");
        s.border[i] = v.get<float>();
      }
      // The corners keep their size as the sprite stretches: they must fit in it.
      if (s.border[0] + s.border[2] > static_cast<float>(s.w) || s.border[1] + s.border[3] > static_cast<float>(s.h))
        return fail(where + "/border: the corners (" + Number(s.border[0]) + " + " + Number(s.border[2]) + " across, " +
                    Number(s.border[1]) + " + " + Number(s.border[3]) + " down) do not fit in the " +
                    std::to_string(s.w) + "x" + std::to_string(s.h) + " sprite");
    }
    sprites_.emplace(it.key(), s);
  }
  // Optional, and read after the sprites so each name can be checked against them. The order of
  // the array is the index LabelSprite takes.
  if (auto labels = doc.find("labelSprites"); labels != doc.end()) {
    if (!labels->is_array()) return fail("/labelSprites must be an array of sprite names");
    for (size_t i = 0; i < labels->size(); ++i) {
      const auto& n = (*labels)[i];
      if (!n.is_string()) return fail("/labelSprites/" + std::to_string(i) + " must be a sprite name");
      if (!sprites_.count(n.get<std::string>())) {
        return fail("/labelSprites/" + std::to_string(i) + " names '" + n.get<std::string>() + "', which is not in /sprites");
      }
      labelSprites_.push_back(n.get<std::string>());
    }
  }
  return true;
}

bool SpriteAtlas::Load(const std::string& pngPath, const std::string& jsonPath, std::string* error) {
  std::ifstream in(jsonPath, std::ios::binary);
  if (!in) {
    if (error) *error = jsonPath + ": cannot open the atlas description";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (!ParseJson(text.str(), jsonPath, error)) return false;
  Image image;
  if (!ReadPng(pngPath, &image, error)) {
    *this = SpriteAtlas{};
    return false;
  }
  return Take(std::move(image), pngPath, jsonPath, error);
}

bool SpriteAtlas::LoadBytes(std::string_view png, const std::string& pngPath, const std::string& json,
                            const std::string& jsonPath, std::string* error) {
  if (!ParseJson(json, jsonPath, error)) return false;
  Image image;
  if (!ReadPngBytes(png, pngPath, &image, error)) {
    *this = SpriteAtlas{};
    return false;
  }
  return Take(std::move(image), pngPath, jsonPath, error);
}

bool SpriteAtlas::Take(Image image, const std::string& pngPath, const std::string& jsonPath, std::string* error) {
  // UvRect divides by the size in the description, so an image of another size would put every
  // sprite in the wrong place.
  if (image.width != width_ || image.height != height_) {
    if (error) {
      *error = pngPath + ": the image is " + std::to_string(image.width) + "x" + std::to_string(image.height) + " but " +
               jsonPath + " says " + std::to_string(width_) + "x" + std::to_string(height_);
    }
    *this = SpriteAtlas{};
    return false;
  }
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const unsigned a = image.rgba[i + 3];
    // Most of a sheet is wholly opaque or wholly clear, where the sum below
    // gives the colour itself or nothing.
    if (a == 255) continue;
    // Colour hidden under zero alpha is cleared, or filtering would bleed it into neighbouring
    // pixels.
    if (a == 0) {
      image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = 0;
      continue;
    }
    // Adding 127 rounds to the nearest value instead of down: colour 200 at alpha 128 gives (25600
    // + 127) / 255 = 100. Alpha itself stays as it is.
    for (size_t c = 0; c < 3; ++c) image.rgba[i + c] = static_cast<uint8_t>((image.rgba[i + c] * a + 127) / 255);
  }
  image_ = std::move(image);
  // Halved only after premultiplying, so that clear pixels add no colour to the means.
  half_ = HalveImage(image_);
  return true;
}

Image HalveImage(const Image& in) {
  Image out;
  if (in.Empty()) return out;
  // A side never shrinks to 0: 5x3 becomes 2x1, and 1x4 becomes 1x2.
  out.width = std::max(1, in.width / 2);
  out.height = std::max(1, in.height / 2);
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  if (in.width >= 2 && in.height >= 2) {
    // Every 2x2 block lies inside the image (an odd last row or column is
    // left out), so no sample needs clamping.
    const size_t inRow = static_cast<size_t>(in.width) * 4;
    for (int y = 0; y < out.height; ++y) {
      const uint8_t* top = &in.rgba[static_cast<size_t>(2 * y) * inRow];
      const uint8_t* bottom = top + inRow;
      uint8_t* to = &out.rgba[static_cast<size_t>(y) * out.width * 4];
      for (size_t i = 0; i < static_cast<size_t>(out.width) * 4; ++i) {
        // Maps an output byte to the same channel of the block's left pixel; the right pixel is 4
        // bytes on. For i = 5, green of output pixel 1, this is 8 + 1 = 9, green of input pixel 2,
        // and at + 4 = 13 is green of pixel 3.
        const size_t at = (i / 4) * 8 + i % 4;
        const unsigned sum = top[at] + top[at + 4] + bottom[at] + bottom[at + 4];
        // Adding 2 rounds to nearest with halves going up: a sum of 2 gives 1. The largest sum,
        // 1020, gives 255.
        to[i] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
    return out;
  }
  // Reached only when a side is 1 pixel long. Clamping reads that single row or column twice, so
  // in a 1x4 image the first output pixel is the mean of rows 0 and 1, each counted twice.
  auto at = [&](int x, int y, int c) {
    x = std::min(x, in.width - 1);
    y = std::min(y, in.height - 1);
    return static_cast<unsigned>(in.rgba[(static_cast<size_t>(y) * in.width + x) * 4 + c]);
  };
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        const unsigned sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c);
        out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

// The pointer leads into the map, so it holds only until the atlas is parsed again, reset or
// destroyed.
const AtlasSprite* SpriteAtlas::Find(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : &it->second;
}

const AtlasSprite* SpriteAtlas::LabelSprite(int index) const {
  // The negative test must come first, as the cast would turn -1 into a huge index.
  if (index < 0 || static_cast<size_t>(index) >= labelSprites_.size()) return nullptr;
  return Find(labelSprites_[static_cast<size_t>(index)]);
}

// Needs a parsed description, as both sizes start at 0 and are divisors here. A 16x16 sprite at
// (32, 0) in a 64x32 atlas gives (0.5, 0, 0.75, 0.5), with v growing downwards from the top row.
// It still works after the pixels have been taken.
glm::vec4 SpriteAtlas::UvRect(const AtlasSprite& s) const {
  return {static_cast<float>(s.x) / static_cast<float>(width_), static_cast<float>(s.y) / static_cast<float>(height_),
          static_cast<float>(s.x + s.w) / static_cast<float>(width_), static_cast<float>(s.y + s.h) / static_cast<float>(height_)};
}

}  // namespace trawl::backend
