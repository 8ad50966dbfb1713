#pragma once
// A sprite from the atlas, a render texture or a plain coloured rectangle.
#include <string>

#include "platform/ui/graphic.h"

namespace trawl {

template <>
struct EnumNames<FillMethod> {
  static constexpr const char* names[] = {"None", "Horizontal", "Vertical", "Radial360"};
};

class Image : public Graphic {
 public:
  std::string sprite;          // atlas sprite name; empty: plain colour
  bool sliced = false;         // nine-slice with the sprite's borders
  float pixelsPerUnit = 1;     // scales the slice borders
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;        // 0..1, drawn clamped
  int fillOrigin = 0;
  bool fillClockwise = true;
  std::string texture;         // render texture name; wins over the sprite
  bool preserveAspect = false;

  void SetFillAmount(float f) { fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }

  static void Fields(FieldTable<Image>& t);
};

}  // namespace trawl
