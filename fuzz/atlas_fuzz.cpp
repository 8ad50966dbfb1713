// The sprite atlas as a damaged or hostile content folder would hold it: the
// input is the description (JSON), a line holding only "%%", then the image
// bytes (PNG). Nothing may crash, throw or allocate without bound (a PNG
// header can claim any size); an atlas it accepts has every sprite inside
// the image and every 9-slice border inside its sprite.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "backend/sprite_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trawl::backend;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t cut = text.find("\n%%\n");
  const std::string json(text.substr(0, cut));
  const std::string_view png = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 4);
  SpriteAtlas atlas;
  std::string error;
  bool ok = false;
  try {
    ok = atlas.LoadBytes(png, "atlas.png", json, "atlas.json", &error);
  } catch (...) {
    std::abort();
  }
  if (!ok) {
    if (!atlas.Empty() || error.rfind("atlas.", 0) != 0) std::abort();
    return 0;
  }
  if (atlas.Pixels().width != atlas.Width() || atlas.Pixels().height != atlas.Height()) std::abort();
  if (atlas.Pixels().rgba.size() != static_cast<size_t>(atlas.Width()) * static_cast<size_t>(atlas.Height()) * 4)
    std::abort();
  for (int i = 0;; ++i) {
    const AtlasSprite* s = atlas.LabelSprite(i);
    if (!s) break;
    if (s->x < 0 || s->y < 0 || s->x + s->w > atlas.Width() || s->y + s->h > atlas.Height()) std::abort();
    if (s->border.x + s->border.z > static_cast<float>(s->w) || s->border.y + s->border.w > static_cast<float>(s->h))
      std::abort();
  }
  return 0;
}
