#pragma once
// Something a canvas draws: an image or a text label. A graphic with
// raycastTarget is what the pointer can hit; transparency does not matter, so
// an invisible full-screen image still blocks everything beneath it.
#include "platform/field_table.h"
#include "platform/render_data.h"
#include "platform/transform.h"
#include "platform/ui/rect_transform.h"

namespace trawl {

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }
  RectTransform* rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

  template <class C>
  static void BaseFields(FieldTable<C>& t) {
    t.Add("color", &Graphic::color);
    t.Add("raycastTarget", &Graphic::raycastTarget);
    t.Property("alpha", [](C& g) { return g.alpha(); }, [](C& g, float a) { g.SetAlpha(a); });
  }
  static void Fields(FieldTable<Graphic>& t);

 protected:
  Graphic() = default;
};

}  // namespace trawl
