#pragma once
// A line or block of text laid out inside its rect by the renderer.
#include <string>

#include "platform/ui/graphic.h"

namespace trawl {

template <>
struct EnumNames<TextAlign> {
  static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

class TextLabel : public Graphic {
 public:
  TextLabel() { raycastTarget = false; }  // labels on buttons must not steal the press

  std::string text;
  float fontSize = 56;   // canvas units
  bool bold = false;
  TextAlign align = TextAlign::MiddleCenter;
  bool autoSize = false; // shrink to fit, down to minSize
  float minSize = 24;
  bool wrap = true;
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;

  void SetText(std::string s) { text = std::move(s); }

  template <class C>
  static void BaseFields(FieldTable<C>& t) {
    Graphic::BaseFields(t);
    t.Add("text", &TextLabel::text);
    t.Add("fontSize", &TextLabel::fontSize);
    t.Add("bold", &TextLabel::bold);
    t.Add("align", &TextLabel::align);
    t.Add("autoSize", &TextLabel::autoSize);
    t.Add("minSize", &TextLabel::minSize);
    t.Add("wrap", &TextLabel::wrap);
    t.Add("outlineColor", &TextLabel::outlineColor);
    t.Add("outlineWidth", &TextLabel::outlineWidth);
  }
  static void Fields(FieldTable<TextLabel>& t);
};

}  // namespace trawl
